/*
 * Checks how BatCall reads a frequency and an amplitude from a small text file, refuses bad
 * content or names, reuses a definition it already holds, and writes one back. The tests put files
 * into a TempFolder, call Load or Save, and compare the public members, the files and the messages
 * caught by a MessageRecorder with what is expected. The two methods differ on failure: Load shows
 * a message, while Save only returns false.
 */
#include "files/BatCall.h"
#include "files/Detector.h"

#include "platform/MessageRecorder.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::string>;

const std::string FIXTURES = std::string(TRELVANE_TEST_DATA) + "files/";

TEST(BatCallLoad, ReadsAFileWithByteOrderMarkCommentsAndCrLf)
{
    MessageRecorder recorder;
    BatCall call;
    ASSERT_TRUE(call.Load(FIXTURES, "Noctule"));
    EXPECT_EQ(call.m_Frequency, 25.0);
    EXPECT_EQ(call.m_Amplitude, 101.5);
    EXPECT_EQ(call.m_Name, "Noctule");
    EXPECT_EQ(call.m_Path, FIXTURES + "Noctule_batcall.txt");
    EXPECT_FALSE(call.m_ReadOpen) << "the file is open only inside Load";
    EXPECT_EQ(recorder.m_Shown, Messages{});
}

// One definition text and the state expected after loading it. For a refused text both numbers are
// 0, even where a valid value came first: "frequency = 40" without an amplitude ends with
// m_Frequency 0, not 40.
struct LoadCase {
    const char* m_Content;
    const char* m_Message; // empty: loads
    double m_Frequency;
    double m_Amplitude;
};

class BatCallContent : public ::testing::TestWithParam<LoadCase> {};

TEST_P(BatCallContent, LoadsOrShowsItsMessage)
{
    const LoadCase& c = GetParam();
    TempFolder folder;
    folder.Write("Pip_batcall.txt", c.m_Content);
    MessageRecorder recorder;
    BatCall call;
    const bool loaded = call.Load(folder.Folder(), "Pip");
    const std::string message = c.m_Message;
    EXPECT_EQ(loaded, message.empty());
    EXPECT_EQ(recorder.m_Shown, message.empty() ? Messages{} : Messages{message});
    EXPECT_EQ(call.m_Frequency, c.m_Frequency);
    EXPECT_EQ(call.m_Amplitude, c.m_Amplitude);
    EXPECT_EQ(call.m_Name, message.empty() ? "Pip" : "");
    EXPECT_FALSE(call.m_ReadOpen);
}

// The rows fix the limits from both sides: a frequency of 1 or 999.999 loads, 0.999 or 1000 does
// not; an amplitude may be -500 or 500, but not 500.000001. A repeated key takes the later value,
// so 40 then 45 gives 45. With both values absent, the amplitude is the one reported. A unit needs
// a space before it: "40 kHz" is 40 with a note, "40kHz" is not a number.
const LoadCase LOAD_CASES[] = {
    {"Frequency = 40\nAMPLITUDE = 100\n", "", 40, 100},
    {"frequency = 1\namplitude = -500\n", "", 1, -500},
    {"frequency = 999.999\namplitude = 500\n", "", 999.999, 500},
    {"frequency = 40 kHz\namplitude = 90 dB\n", "", 40, 90},
    {"frequency = 40\nfrequency = 45\namplitude = 90\n", "", 45, 90},
    {"frequency = 40\n", "BatCall error - no Amplitude", 0, 0},
    {"; nothing here\n", "BatCall error - no Amplitude", 0, 0},
    {"", "BatCall error - no Amplitude", 0, 0},
    {"amplitude = 90\n", "BatCall error - no Frequency", 0, 0},
    {"frequency = 1000\namplitude = 90\n", "Invalid frequency value", 0, 0},
    {"frequency = 0.999\namplitude = 90\n", "Invalid frequency value", 0, 0},
    {"frequency = 40\nfrequency = 2000\namplitude = 90\n", "Invalid frequency value", 0, 0},
    {"frequency = 40\namplitude = 500.000001\n", "Invalid amplitude value", 0, 0},
    {"frequency = 40\namplitude = -501\n", "Invalid amplitude value", 0, 0},
    // A decimal comma splits the value into two numbers: refused, not cut
    // down to its whole part; a text after the value is still a note.
    {"frequency = 45,5\namplitude = 90\n", "Invalid frequency value", 0, 0},
    {"frequency = 45\namplitude = 115,5\n", "Invalid amplitude value", 0, 0},
    {"frequency = 45\namplitude = 115 5 dB\n", "Invalid amplitude value", 0, 0},
    {"frequency = 45, kHz\namplitude = 115.5, dB\n", "", 45, 115.5},
    {"frequency = 40kHz\namplitude = 90\n", "Non-numeric value in frequency assignment", 0, 0},
    {"frequency =\namplitude = 90\n", "Non-numeric value in frequency assignment", 0, 0},
    {"frequency = 40\namplitude = loud\n", "Non-numeric value in amplitude assignment", 0, 0},
    {"frequency = 40\namplitude =\n", "Non-numeric value in amplitude assignment", 0, 0},
    {"speed = 3\nsensitivity\n", "Illegal assignment found", 0, 0},
    {"frequency = 40\nsensitivity\n", "Illegal Command found", 0, 0},
    {"\"frequency\" \"amplitude\"\n", "Illegal Field Names found", 0, 0},
    {"40 90\n", "Illegal Data found", 0, 0},
    // A line the reader rejects is reported, not taken for the end of the file.
    {"amplitude = 90\n\"\"\nfrequency = 40\n", "Syntax error in BatCall Definition File at line 2",
     0, 0},
    {"frequency = 40\namplitude = 90\n; end\na b = 1\n",
     "Syntax error in BatCall Definition File at line 4", 0, 0},
};

// Without this line the TEST_P body has no cases to run. Test names carry the index of the row, so
// a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Files, BatCallContent, ::testing::ValuesIn(LOAD_CASES));

// A BatCall without a definition has an empty m_Name, which equals the empty name asked for here.
// A repeat check that compared names alone would return true without any file.
TEST(BatCallLoad, CannotOpenAMissingFileOrAnEmptyName)
{
    TempFolder folder;
    MessageRecorder recorder;
    BatCall call;
    EXPECT_FALSE(call.Load(folder.Folder(), "Missing"));
    EXPECT_FALSE(call.Load(folder.Folder(), "")) << "an empty name is never already held";
    EXPECT_EQ(recorder.m_Shown, (Messages{"Cannot open BatCall Definition File",
                                          "Cannot open BatCall Definition File"}));
    EXPECT_EQ(call.m_Name, "");
}

// Valid definitions lie where some of these names would lead if they were simply joined to the
// folder: "../Out" would give defs/../Out_batcall.txt, the file in the root. Load would have
// something to find there, so a refusal shows that the name itself was rejected.
TEST(BatCallLoad, NamesCannotReachOutsideTheFolder)
{
    TempFolder root;
    std::filesystem::create_directory(root.Path() / "defs");
    const std::string folder = root.Folder() + "defs/";
    const std::string valid = "frequency = 40\namplitude = 90\n";
    root.Write("Out_batcall.txt", valid);
    root.Write("defs/a", valid); // where a path cut at a NUL byte would lead
    root.Write("defs/.._batcall.txt", valid);
    const std::string names[] = {"../Out", "..\\Out", "x/../../Out", "..", std::string("a\0x", 3)};
    for (const std::string& name : names) {
        MessageRecorder recorder;
        BatCall call;
        EXPECT_FALSE(call.Load(folder, name)) << name;
        EXPECT_EQ(recorder.m_Shown, Messages{"Cannot open BatCall Definition File"}) << name;
    }
}

// One BatCall goes through the whole sequence, so each step starts from what the step before left.
// The frequency tells where the values came from: 40 after the first rewrite means the held
// definition was used, while 50 and 60 mean a new read.
TEST(BatCallLoad, RepeatedLoadReadsTheFileOnlyWhileItIsUnchanged)
{
    TempFolder folder;
    folder.Write("Pip_batcall.txt", "frequency = 40\namplitude = 90\n");
    MessageRecorder recorder;
    BatCall call;
    ASSERT_TRUE(call.Load(folder.Folder(), "Pip"));

    // Same size and time: taken as unchanged, so not read again.
    folder.RewriteKeepingTime("Pip_batcall.txt", "frequency = 45\namplitude = 90\n");
    ASSERT_TRUE(call.Load(folder.Folder(), "Pip"));
    EXPECT_EQ(call.m_Frequency, 40.0);

    // Edited on disk while the program runs: read again.
    folder.RewriteLater("Pip_batcall.txt", "frequency = 50\namplitude = 95\n");
    ASSERT_TRUE(call.Load(folder.Folder(), "Pip"));
    EXPECT_EQ(call.m_Frequency, 50.0);
    EXPECT_EQ(call.m_Amplitude, 95.0);

    // The same name in another definitions folder is another definition.
    TempFolder other;
    other.Write("Pip_batcall.txt", "frequency = 60\namplitude = 80\n");
    ASSERT_TRUE(call.Load(other.Folder(), "Pip"));
    EXPECT_EQ(call.m_Frequency, 60.0);

    // Deleted: nothing to read any more.
    std::filesystem::remove(other.Path() / "Pip_batcall.txt");
    EXPECT_FALSE(call.Load(other.Folder(), "Pip"));
    EXPECT_EQ(recorder.m_Shown, Messages{"Cannot open BatCall Definition File"});
}

// Remembering the failure would spare a read but hide a message: the second call on the unchanged
// file has to report the missing amplitude again.
TEST(BatCallLoad, AFailedLoadIsReadAgainNextTime)
{
    TempFolder folder;
    folder.Write("Pip_batcall.txt", "frequency = 40\n");
    MessageRecorder recorder;
    BatCall call;
    EXPECT_FALSE(call.Load(folder.Folder(), "Pip"));
    EXPECT_FALSE(call.Load(folder.Folder(), "Pip"));
    EXPECT_EQ(recorder.m_Shown,
              (Messages{"BatCall error - no Amplitude", "BatCall error - no Amplitude"}));
    folder.RewriteKeepingTime("Pip_batcall.txt", "amplitude = 90\nfrequency = 4\n");
    ASSERT_TRUE(call.Load(folder.Folder(), "Pip"));
    EXPECT_EQ(call.m_Frequency, 4.0);
}

// The old text is 52 bytes long and the new one 46, so writing over it without cutting it off
// would leave the last six bytes of the old comment behind. Comparing the whole file would show
// that.
TEST(BatCallSave, WritesTwoLinesAndMakesThemCurrent)
{
    TempFolder folder;
    folder.Write("Pip_batcall.txt", "frequency = 20\namplitude = 70\n; an older definition\n");
    MessageRecorder recorder;
    BatCall call;
    ASSERT_TRUE(call.Save(folder.Folder(), "Pip", 40.0, 87.5));
    EXPECT_EQ(folder.Read("Pip_batcall.txt"), "frequency = 40.000000\r\namplitude = 87.500000\r\n");
    EXPECT_EQ(call.m_Name, "Pip");
    EXPECT_EQ(call.m_Path, folder.Folder() + "Pip_batcall.txt");
    EXPECT_FALSE(call.m_WriteOpen);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Pip_batcall.txt"}) << "no temporary file left";

    ASSERT_TRUE(call.Load(folder.Folder(), "Pip"));
    EXPECT_EQ(call.m_Frequency, 40.0);
    EXPECT_EQ(call.m_Amplitude, 87.5);
    // A new object holds nothing, so its values can only come from the file; the Load above could
    // be answered from what Save left in call.
    BatCall fresh;
    ASSERT_TRUE(fresh.Load(folder.Folder(), "Pip"));
    EXPECT_EQ(fresh.m_Frequency, 40.0);
    EXPECT_EQ(fresh.m_Amplitude, 87.5);
    EXPECT_EQ(recorder.m_Shown, Messages{});
}

// The first load makes Pip the held definition, so the failed save has something to clear. If the
// name stayed, the next Load could take the object as current although 40 and 87.5 never reached
// the disk.
TEST(BatCallSave, AFailedSaveKeepsTheDefinitionOnDisk)
{
    const std::string old = "frequency = 20\namplitude = 70\n";
    TempFolder folder;
    folder.Write("Pip_batcall.txt", old);
    MessageRecorder recorder;
    BatCall call;
    ASSERT_TRUE(call.Load(folder.Folder(), "Pip"));

#if defined(TRELVANE_HAS_FILE_SIZE_LIMIT)
    {
        // The new file cannot be written: a full disk.
        const FileSizeLimit full(10);
        // The limit of 10 is below the 46 bytes of the new definition, so writing has to fail. The
        // block ends the limit object before the file is read and loaded again.
        EXPECT_FALSE(call.Save(folder.Folder(), "Pip", 40.0, 87.5));
    }
    EXPECT_EQ(folder.Read("Pip_batcall.txt"), old);
    EXPECT_EQ(call.m_Name, "") << "what failed to be saved is not current";
    ASSERT_TRUE(call.Load(folder.Folder(), "Pip"));
    EXPECT_EQ(call.m_Frequency, 20.0);
    EXPECT_EQ(call.m_Amplitude, 70.0);
#endif

    // The new file cannot take the target's place.
    std::filesystem::create_directories(folder.Path() / "Bar_batcall.txt" / "in-the-way");
    EXPECT_FALSE(call.Save(folder.Folder(), "Bar", 40.0, 87.5));

    // Nowhere to write at all.
    EXPECT_FALSE(call.Save(folder.Folder() + "missing/", "Pip", 40.0, 87.5));
    EXPECT_FALSE(call.Save(folder.Folder(), "../Pip", 40.0, 87.5));
    EXPECT_EQ(recorder.m_Shown, Messages{}) << "Save leaves the message to its caller";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename().string());
    // A directory_iterator gives its entries in no particular order, so the list is sorted before
    // it is compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Bar_batcall.txt", "Pip_batcall.txt"}))
        << "no temporary file left";
}

#if !defined(_WIN32)
// Opening a symbolic link for writing changes the file it points to. Save must end with an
// ordinary file under the target name and leave victim.txt as it was, which works when the link's
// own directory entry is replaced.
TEST(BatCallSave, NeverWritesThroughAPlantedLink)
{
    TempFolder folder;
    const std::string victim = folder.Write("victim.txt", "precious\n");
    // At the fixed temporary name of earlier versions, and at the target.
    std::filesystem::create_symlink(victim, folder.Path() / "Pip_batcall.txt.new");
    std::filesystem::create_symlink(victim, folder.Path() / "Pip_batcall.txt");
    BatCall call;
    ASSERT_TRUE(call.Save(folder.Folder(), "Pip", 40.0, 87.5));
    EXPECT_EQ(folder.Read("victim.txt"), "precious\n");
    EXPECT_FALSE(std::filesystem::is_symlink(folder.Path() / "Pip_batcall.txt"));
    EXPECT_EQ(folder.Read("Pip_batcall.txt"), "frequency = 40.000000\r\namplitude = 87.500000\r\n");
}
#endif

// Under this locale the C library prints 40.25 as "40,250000", which Load would refuse as two
// numbers. Both Save and Load run before the locale is put back, so writing and parsing are
// tested.
TEST(BatCallSave, UsesTheFullStopUnderACommaDecimalLocale)
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    TempFolder folder;
    BatCall call;
    // The result is only stored here: an ASSERT at this point could leave the test with the German
    // locale still set for the tests that follow.
    const bool saved = call.Save(folder.Folder(), "Pip", 40.25, -87.5);
    BatCall fresh;
    MessageRecorder recorder;
    const bool loaded = fresh.Load(folder.Folder(), "Pip");
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(saved);
    EXPECT_EQ(folder.Read("Pip_batcall.txt"),
              "frequency = 40.250000\r\namplitude = -87.500000\r\n");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(fresh.m_Frequency, 40.25);
    EXPECT_EQ(fresh.m_Amplitude, -87.5);
}

} // namespace

// An unknown key is named, with the keys each kind of definition accepts.
TEST(BatCallLoad, UnknownKeysNameWhatTheFileAccepts)
{
    TempFolder folder;
    folder.Write("Pip_batcall.txt", "frequency = 40\nSpeed = 3\n");
    folder.Write("Box_batdet.txt", "reference = 30\ngain = 3\n");
    MessageRecorder recorder;
    BatCall call;
    EXPECT_FALSE(call.Load(folder.Folder(), "Pip"));
    Detector detector;
    EXPECT_FALSE(detector.Load(folder.Folder(), "Box", 5, 40));
    EXPECT_EQ(recorder.m_Shown, (Messages{"Illegal assignment found", "Illegal assignment found"}));
    // An ASSERT, since indexing a shorter vector below would be undefined behaviour.
    ASSERT_EQ(recorder.m_Locations.size(), 2u);
    EXPECT_EQ(recorder.m_Locations[0].m_Line, 2);
    EXPECT_EQ(recorder.m_Locations[0].m_Expected,
              "unknown key Speed; a bat call file accepts frequency and amplitude");
    EXPECT_EQ(recorder.m_Locations[1].m_Expected,
              "unknown key gain; a detector file accepts reference, diameter and frequency");
}
