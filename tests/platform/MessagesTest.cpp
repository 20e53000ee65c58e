#include "platform/CNumeric.h"
#include "platform/MessageRecorder.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

TEST(Messages, RecorderCatchesAndRestores)
{
    {
        MessageRecorder outer;
        {
            MessageRecorder inner;
            inner.m_Answers = {true};
            ShowMessage("first");
            EXPECT_TRUE(AskYesNo("Really?"));
            EXPECT_FALSE(AskYesNo("Again?"));
            EXPECT_EQ(inner.m_Shown, std::vector<std::string>{"first"});
            EXPECT_EQ(inner.m_Asked, (std::vector<std::string>{"Really?", "Again?"}));
        }
        ShowMessage("second");
        EXPECT_EQ(outer.m_Shown, std::vector<std::string>{"second"});
    }
    EXPECT_EQ(SetMessageHandler(nullptr), nullptr);
}

TEST(Messages, DefaultWritesToStderrAndAnswersNo)
{
    testing::internal::CaptureStderr();
    ShowMessage("Cannot open file");
    const bool answer = AskYesNo("Overwrite?");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(answer);
    EXPECT_EQ(err, "trelvane: Cannot open file\ntrelvane: Overwrite?\n");

    // The line any handler without a window writes, whichever is installed.
    MessageRecorder recorder;
    testing::internal::CaptureStderr();
    WriteMessageLine("Vol unknown");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "trelvane: Vol unknown\n");
    EXPECT_TRUE(recorder.m_Shown.empty());
}

// Under a comma-decimal locale the files must still hold full stops.
TEST(CNumeric, IgnoresTheUserLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup generates it)";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    EXPECT_STREQ(buffer, "1,5") << "the locale did not take effect";

    EXPECT_EQ(FormatC("%.*g", 15, 1234.5678), "1234.5678");
    EXPECT_EQ(FormatC("Dmax = %.2lf (m)", 4.8), "Dmax = 4.80 (m)");
    EXPECT_EQ(FormatC("%s", std::string(300, 'x').c_str()), std::string(300, 'x'));
    char* end = nullptr;
    const char* text = "3.25,7";
    EXPECT_EQ(StrtodC(text, &end), 3.25);
    EXPECT_EQ(end, text + 4);
    std::setlocale(LC_ALL, saved.c_str());
}
