// Reading that stops short of a file's end: a disk that fails part-way
// (made to fail on a chosen read with FailNthRead) and a line too long to
// hold. Neither may pass for the end of the file.

#include "files/BatCall.h"
#include "files/Detector.h"
#include "files/SKtextfile.h"
#include "platform/MessageRecorder.h"
#include "survey/Activity.h"
#include "survey/Weather.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using Messages = std::vector<std::string>;

const std::string LONG_LINE_REASON = "line longer than 65536 bytes";
const std::string DISK_REASON = std::strerror(EIO);

// Comment lines of about `bytes` in all, so that what follows them lies in
// the reader's second chunk.
std::string Padding(std::size_t bytes)
{
    std::string padding;
    const std::string line = "; " + std::string(97, 'p') + "\n";
    while (padding.size() < bytes)
        padding += line;
    return padding;
}

// Stops any chosen failure left over when a case ends early.
struct NoFailureAfter {
    ~NoFailureAfter() { FailNthRead(0); }
};

enum class Loader { BATCALL, DETECTOR, WEATHER, ACTIVITY };

struct FaultCase {
    const char* m_Title;
    Loader m_Loader;
    std::string m_Content;
    long long m_FailingRead; // 0: the disk does not fail
    Messages m_Expected;
    long long m_Line; // of the first message's location; 0 for the file
    std::string m_Reason;
};

const std::string SETTINGS = "detector = d1\nbatcall = b\nelevation = 10\ndate = 2012/06/01\n";
const std::string DETECTOR_HEAD = "reference = 30\ndiameter = 12\nsensitivity\n0 20\n10 0\n"
                                  "frequency\n20 2\n80 6\nfrequency = 40\ndirection\n0 0\n";

const FaultCase FAULT_CASES[] = {
    {"a bat call whose first read fails",
     Loader::BATCALL,
     "frequency = 40\namplitude = 100\n",
     1,
     {"Cannot open BatCall Definition File"},
     0,
     DISK_REASON},
    {"a bat call with a line too long",
     Loader::BATCALL,
     "frequency = 40\n; " + std::string(70000, 'x') + "\namplitude = 100\n",
     0,
     {"Cannot open BatCall Definition File"},
     2,
     LONG_LINE_REASON},
    // Cut short, the direction table held its first row alone, and the
    // detector loaded with another zone.
    {"a detector's direction table cut by the disk",
     Loader::DETECTOR,
     DETECTOR_HEAD + Padding(70000) + "90 20\n",
     2,
     {"Cannot open Detector Definition File"},
     0,
     DISK_REASON},
    {"a weather file that fails while it is checked",
     Loader::WEATHER,
     "2012/06/01 21:00 10 80\n" + Padding(70000) + "2012/06/01 23:00 20 60\n",
     2,
     {"Cannot open Weather File"},
     0,
     DISK_REASON},
    // Checked (reads 1, 2), read again from the start (3); the period needs
    // the next chunk (4). A file that fails has not been shown to end early.
    {"a weather file that fails under a period",
     Loader::WEATHER,
     "2012/06/01 21:00 10 80\n" + Padding(70000) + "2012/06/01 23:00 20 60\n",
     4,
     {"Cannot open Weather File"},
     0,
     DISK_REASON},
    {"an activity file that fails after its first period",
     Loader::ACTIVITY,
     SETTINGS + "21:00 21:30 1\n" + Padding(70000) + "22:00 22:30 2\n",
     2,
     {"Cannot open Activity File"},
     0,
     DISK_REASON},
    {"an activity line of counts without end",
     Loader::ACTIVITY,
     SETTINGS + "21:00 21:30 1\n22:00 22:30" + std::string(200000, ' ') + "1\n",
     0,
     {"Cannot open Activity File"},
     6,
     LONG_LINE_REASON},
};

// Loads the case's file as its loader does in a run, the disk failing on
// the given read; true when all of it was taken without a message.
bool Load(const FaultCase& c, long long failingRead, const TempFolder& dir, std::string& path)
{
    switch (c.m_Loader) {
    case Loader::BATCALL: {
        path = dir.Write("b_batcall.txt", c.m_Content);
        FailNthRead(failingRead);
        BatCall call;
        return call.Load(dir.Folder(), "b");
    }
    case Loader::DETECTOR: {
        path = dir.Write("d_batdet.txt", c.m_Content);
        FailNthRead(failingRead);
        Detector detector;
        return detector.Load(dir.Folder(), "d", 10, 40);
    }
    case Loader::WEATHER: {
        path = dir.Write("s_weather.txt", c.m_Content);
        FailNthRead(failingRead);
        Weather weather;
        SKT64 start;
        SKT64 end;
        start.Parse("2012/06/01 21:00");
        end.Parse("2012/06/01 23:00");
        double temperature = 0;
        double humidity = 0;
        return weather.Open(dir.Folder(), "s") &&
               weather.GetPeriodMeans(start, end, temperature, humidity);
    }
    case Loader::ACTIVITY: {
        path = dir.Write("s_activity.txt", c.m_Content);
        FailNthRead(failingRead);
        Activity activity;
        if (!activity.Open(dir.Folder(), "s"))
            return false;
        while (activity.Next() != RECORD_END) {
        }
        return true;
    }
    }
    return false;
}

class ReadFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReadFault, FailsWithTheReadersOpenMessage)
{
    const FaultCase& c = GetParam();
    const NoFailureAfter reset;
    TempFolder dir;
    MessageRecorder recorder;
    std::string path;
    Load(c, c.m_FailingRead, dir, path);
    EXPECT_EQ(recorder.m_Shown, c.m_Expected) << c.m_Title;
    ASSERT_FALSE(recorder.m_Locations.empty()) << c.m_Title;
    MessageLocation expected(path, c.m_Line);
    expected.m_Reason = c.m_Reason;
    EXPECT_EQ(recorder.m_Locations[0], expected) << c.m_Title;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFault, ::testing::ValuesIn(FAULT_CASES));

// The same files load whole when the disk gives all its bytes, so the
// failures above come from the fault alone.
TEST(ReadFault, TheSameFilesLoadWithoutAFault)
{
    for (const FaultCase& c : FAULT_CASES) {
        if (c.m_FailingRead == 0)
            continue;
        TempFolder dir;
        MessageRecorder recorder;
        std::string path;
        EXPECT_TRUE(Load(c, 0, dir, path)) << c.m_Title;
        EXPECT_EQ(recorder.m_Shown, Messages()) << c.m_Title;
    }
}

#ifndef _WIN32
// A FIFO, a device or a folder in a file's place is refused with the file
// and why, never read (a FIFO would wait for a writer for ever); a missing
// file needs no reason beside its open message.
TEST(RefusedInput, TheMessageGivesTheFileAndWhy)
{
    const struct {
        Loader m_Loader;
        const char* m_Name;
        const char* m_Message;
    } loaders[] = {
        {Loader::BATCALL, "b_batcall.txt", "Cannot open BatCall Definition File"},
        {Loader::DETECTOR, "d_batdet.txt", "Cannot open Detector Definition File"},
        {Loader::WEATHER, "s_weather.txt", "Cannot open Weather File"},
        {Loader::ACTIVITY, "s_activity.txt", "Cannot open Activity File"},
    };
    const struct {
        const char* m_Kind;
        const char* m_Reason;
    } kinds[] = {
        {"FIFO", "a FIFO, not a file"},
        {"device", "a device, not a file"},
        {"folder", "a folder, not a file"},
        {"missing", ""},
    };
    for (const auto& loader : loaders) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(loader.m_Name) + " is a " + kind.m_Kind);
            TempFolder dir;
            const std::string path = dir.File(loader.m_Name);
            const std::string what = kind.m_Kind;
            if (what == "FIFO")
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            else if (what == "device")
                std::filesystem::create_symlink("/dev/zero", path);
            else if (what == "folder")
                std::filesystem::create_directory(path);
            MessageRecorder recorder;
            switch (loader.m_Loader) {
            case Loader::BATCALL:
                EXPECT_FALSE(BatCall().Load(dir.Folder(), "b"));
                break;
            case Loader::DETECTOR:
                EXPECT_FALSE(Detector().Load(dir.Folder(), "d", 10, 40));
                break;
            case Loader::WEATHER:
                EXPECT_FALSE(Weather().Open(dir.Folder(), "s"));
                break;
            case Loader::ACTIVITY:
                EXPECT_FALSE(Activity().Open(dir.Folder(), "s"));
                break;
            }
            ASSERT_FALSE(recorder.m_Shown.empty());
            EXPECT_EQ(recorder.m_Shown[0], loader.m_Message);
            MessageLocation expected(path);
            expected.m_Reason = kind.m_Reason;
            // A missing definition says what its folder holds instead.
            const bool definition =
                loader.m_Loader == Loader::BATCALL || loader.m_Loader == Loader::DETECTOR;
            if (what == "missing" && definition) {
                const std::string name = loader.m_Name;
                expected.m_Reason = "no " + name + " in " + dir.Folder() + "; it holds no " +
                                    name.substr(name.find('_')) + " files";
            }
            EXPECT_EQ(recorder.m_Locations[0], expected);
        }
    }
}
#endif

TEST(LineLimit, RefusesOnlyLinesPastTheLimit)
{
    struct Case {
        const char* m_Title;
        std::string m_Bytes;
        bool m_Read; // the second line is read
    };
    const std::string full(SKtextfile::MAX_LINE_BYTES, 'a');
    const Case cases[] = {
        {"exactly the limit", "x\n" + full + "\n", true},
        {"the limit and a CR LF", "x\r\n" + full + "\r\n", true},
        {"the limit, last line without a line end", "x\n" + full, true},
        {"one byte more", "x\n" + full + "a\n", false},
        {"one byte more, last line", "x\n" + full + "a", false},
        // 20 MB of "1 1 1 ...": refused without being held.
        {"twenty megabytes", "x\n" + std::string(20000000, '1') + "\n", false},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        SKtextfile file;
        ASSERT_TRUE(file.OpenRead(dir.Write("long.txt", c.m_Bytes)));
        ASSERT_TRUE(file.NextLine()) << c.m_Title;
        EXPECT_EQ(file.NextLine(), c.m_Read) << c.m_Title;
        EXPECT_EQ(file.m_ReadFailed, !c.m_Read) << c.m_Title;
        if (c.m_Read) {
            EXPECT_EQ(file.m_Texts, std::vector<std::string>{full}) << c.m_Title;
            continue;
        }
        EXPECT_EQ(file.m_ReadFailedLine, 2) << c.m_Title;
        EXPECT_EQ(file.m_ReadFailure, LONG_LINE_REASON) << c.m_Title;
        EXPECT_FALSE(file.m_ReadOpen) << c.m_Title;
        EXPECT_LE(file.m_Line.capacity(), 2 * SKtextfile::MAX_LINE_BYTES) << c.m_Title;
        // Nothing more comes from a file that stopped short.
        EXPECT_FALSE(file.NextLine()) << c.m_Title;
    }
}

} // namespace
