// A run whose disk fails while it reads any of its inputs: it ends with the
// open message of the file that failed, and leaves the earlier result as it
// was, byte for byte.

#include "files/SKtextfile.h"
#include "platform/MessageRecorder.h"
#include "survey/BatchRun.h"
#include "survey/SurveyFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Comment lines of about `bytes`, so that what follows lies in a later read.
std::string Padding(std::size_t bytes)
{
    std::string padding;
    while (padding.size() < bytes)
        padding += "; " + std::string(97, 'p') + "\r\n";
    return padding;
}

const std::string EARLIER = "an earlier complete result\r\n";

// The reader's unit of reading, in bytes.
const std::size_t READ_BYTES = 65536;

// Text that fills `text` up to `bytes` with comment lines, then `last`, so
// that `last` ends exactly where `bytes` end.
std::string EndingAt(std::string text, const std::string& last, std::size_t bytes)
{
    text += Padding(bytes - text.size() - last.size() - 200);
    text += "; " + std::string(bytes - text.size() - last.size() - 4, 'q') + "\r\n";
    return text + last;
}

// Every input spans two reads of the reader; the activity file's second
// date ends its first read.
void WriteSurvey(const TempFolder& dir)
{
    dir.Write("b_batcall.txt", Padding(70000) + "frequency = 45\r\namplitude = 118\r\n");
    dir.Write("d_batdet.txt", "reference = 30\r\ndiameter = 12\r\nsensitivity\r\n0 20\r\n" +
                                  Padding(70000) + "10 0\r\nfrequency\r\n20 2\r\n80 6\r\n");
    dir.Write("s_activity.txt", EndingAt("detector = d 10\r\nbatcall = b\r\nelevation = 100\r\n"
                                         "date = 2023/06/14\r\n21:00 21:30 3\r\n",
                                         "date = 2023/06/15\r\n", READ_BYTES) +
                                    "22:00 22:30 4\r\n");
    dir.Write("s_weather.txt",
              "2023/06/14 20:00 15 80\r\n" + Padding(70000) + "2023/06/15 23:00 12 85\r\n");
    dir.Write("s_actdens.txt", EARLIER);
}

struct Outcome {
    std::vector<std::string> m_Shown;
    std::string m_Result;
};

Outcome RunWithFault(long long failingRead)
{
    TempFolder dir;
    WriteSurvey(dir);
    MessageRecorder messages;
    TestHost host;
    FailNthRead(failingRead);
    RunOn(dir.File("s_activity.txt"), dir.Folder(), host);
    FailNthRead(0);
    return {messages.m_Shown, dir.Read("s_actdens.txt")};
}

TEST(BatchRunReadFault, ADiskFaultOnAnyInputEndsTheRunWithThatFilesMessage)
{
    const Outcome whole = RunWithFault(0);
    ASSERT_EQ(whole.m_Shown, std::vector<std::string>{});
    ASSERT_NE(whole.m_Result, EARLIER);

    const std::set<std::string> openMessages = {
        "Cannot open Activity File", "Cannot open BatCall Definition File",
        "Cannot open Detector Definition File", "Cannot open Weather File"};
    std::set<std::string> met;
    // A failed read is the one message: no second one blames a line that was
    // never read, or the weather that could not be read on. Only the
    // follow-up of a loader that gives up may come after it.
    const std::set<std::string> followUps = {"Cannot load bat call definition",
                                             "Cannot load detector definition",
                                             "Cannot load weather file"};
    for (long long read = 1; read <= 20; ++read) {
        SCOPED_TRACE("read " + std::to_string(read) + " fails");
        const Outcome faulty = RunWithFault(read);
        if (faulty.m_Shown.empty()) {
            // The fault came after the last read of the run.
            EXPECT_EQ(faulty.m_Result, whole.m_Result);
            continue;
        }
        ASSERT_EQ(openMessages.count(faulty.m_Shown.front()), 1u) << faulty.m_Shown.front();
        met.insert(faulty.m_Shown.front());
        for (std::size_t i = 1; i < faulty.m_Shown.size(); ++i)
            EXPECT_EQ(followUps.count(faulty.m_Shown[i]), 1u) << faulty.m_Shown[i];
        // The inputs are read once, before the output is begun.
        EXPECT_EQ(faulty.m_Result, EARLIER);
    }
    EXPECT_EQ(met, openMessages) << "a fault met in each of the four inputs";
}

} // namespace
