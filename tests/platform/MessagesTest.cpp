#include "platform/CNumeric.h"
#include "platform/MessageRecorder.h"
#include "platform/Messages.h"
#include "platform/WarningList.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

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

MessageLocation Where(const std::string& file, long long line = 0, const std::string& period = "",
                      const std::string& reason = "", const std::string& survey = "")
{
    MessageLocation location;
    location.m_File = file;
    location.m_Line = line;
    location.m_Period = period;
    location.m_Reason = reason;
    location.m_Survey = survey;
    return location;
}

// The location goes beside the text in the GNU form, and only the parts
// that are set appear; the text itself is never changed.
TEST(Messages, LocatedLines)
{
    struct Case {
        const char* name;
        MessageLocation location;
        const char* line;
        const char* lines;
    };
    const Case cases[] = {
        {"none", Where(""), "Invalid data line", ""},
        {"file and line", Where("site_weather.txt", 7), "site_weather.txt:7: Invalid data line",
         "site_weather.txt, line 7"},
        {"file alone", Where("defs/pip_batcall.txt"), "defs/pip_batcall.txt: Invalid data line",
         "defs/pip_batcall.txt"},
        {"period and reason",
         Where("site_activity.txt", 12, "2023/06/14 21:30 to 22:00",
               "humidity 101 % is outside 0 to 100 %"),
         "site_activity.txt:12: Invalid data line (period 2023/06/14 21:30 to 22:00; humidity 101 "
         "% "
         "is outside 0 to 100 %)",
         "site_activity.txt, line 12\nperiod 2023/06/14 21:30 to 22:00\nhumidity 101 % is outside "
         "0 "
         "to 100 %"},
        {"survey of another file", Where("defs/pip_batcall.txt", 2, "", "", "b/site_activity.txt"),
         "defs/pip_batcall.txt:2: Invalid data line (survey b/site_activity.txt)",
         "defs/pip_batcall.txt, line 2\nsurvey b/site_activity.txt"},
        {"survey of the file itself",
         Where("b/site_activity.txt", 3, "", "", "b/site_activity.txt"),
         "b/site_activity.txt:3: Invalid data line", "b/site_activity.txt, line 3"},
        {"survey alone", Where("", 0, "", "", "b/site_activity.txt"),
         "Invalid data line (survey b/site_activity.txt)", "survey b/site_activity.txt"},
        // Names and texts from files cannot reach a terminal as commands, nor
        // start a line of their own.
        {"control characters in a file name and a reason",
         Where("\x1b]0;owned\x07x\ny_activity.txt", 2, "", "bad\r\x7f"),
         "\\x1b]0;owned\\x07x\\x0ay_activity.txt:2: Invalid data line (bad\\x0d\\x7f)",
         "\\x1b]0;owned\\x07x\\x0ay_activity.txt, line 2\nbad\\x0d\\x7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocatedText("Invalid data line", c.location), c.line);
        EXPECT_EQ(LocationLines(c.location), c.lines);
        testing::internal::CaptureStderr();
        ShowMessage("Invalid data line", c.location);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("trelvane: ") + c.line + "\n");
    }
}

// A message's own line feeds stay; every other control character is shown.
TEST(Messages, EscapedControlCharacters)
{
    EXPECT_EQ(EscapeControls("a\tb\nc\x1b[31m\xc3\xa9"), "a\\x09b\\x0ac\\x1b[31m\xc3\xa9");
    EXPECT_EQ(EscapeControls("a\tb\nc", true), "a\\x09b\nc");
    // The 8-bit controls, as bytes of 8-bit text and as UTF-8 characters;
    // other characters, and UTF-8 whose later bytes lie in 0x80 to 0x9F, stay.
    const struct {
        const char* text;
        const char* shown;
    } eightBit[] = {
        {"\x9b"
         "31m",
         "\\x9b31m"},                                 // the 8-bit CSI
        {"a\x80\x9f\xa0\xff", "a\\x80\\x9f\xa0\xff"}, // Latin-1: controls only
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},                                 // U+009B
        {"\xc2\x85\xc2\xa0", "\\xc2\\x85\xc2\xa0"},       // U+0085, then a no-break space
        {"\xc4\x9b\xe2\x82\xac", "\xc4\x9b\xe2\x82\xac"}, // e with caron, the euro sign
        {"\xe2\x82", "\xe2\\x82"},                        // a character cut short
        {"\xc0\x9b", "\xc0\\x9b"},                        // an overlong form is no character
    };
    for (const auto& c : eightBit)
        EXPECT_EQ(EscapeControls(c.text), c.shown) << c.shown;
    testing::internal::CaptureStderr();
    ShowMessage("Using this\n detector \x1b[2J");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "trelvane: Using this\n detector \\x1b[2J\n");
}

// A handler that knows only Show(text) still gets every located message, as
// its text alone.
TEST(Messages, HandlerWithoutLocationsShowsTheText)
{
    struct TextOnly final : MessageHandler {
        void Show(const std::string& text) override { shown.push_back(text); }
        bool AskYesNo(const std::string&) override { return false; }
        std::vector<std::string> shown;
    } handler;
    MessageHandler* previous = SetMessageHandler(&handler);
    ShowMessage("Cannot parse data", Where("w.txt", 4));
    ShowMessage("Cannot open Weather File");
    SetMessageHandler(previous);
    EXPECT_EQ(handler.shown,
              (std::vector<std::string>{"Cannot parse data", "Cannot open Weather File"}));

    MessageRecorder recorder;
    ShowMessage("Cannot parse data", Where("w.txt", 4));
    ShowMessage("Cannot open Weather File");
    EXPECT_EQ(recorder.m_Locations, (std::vector<MessageLocation>{Where("w.txt", 4), Where("")}));
}

// A warning goes on by default, written in the GNU form with the expected
// form of the line after the text; a list keeps a run's warnings for one
// message at its end, passing messages on at once.
TEST(Messages, WarningsAreWrittenOrListed)
{
    MessageLocation where("site_activity.txt", 5);
    where.m_Period = "2023/06/14 22:15 to 22:45";
    MessageLocation date("site_activity.txt", 4);
    date.m_Expected = "expected YYYY/MM/DD";
    EXPECT_EQ(LocatedText("Invalid date value", date),
              "site_activity.txt:4: Invalid date value (expected YYYY/MM/DD)");
    EXPECT_EQ(LocationLines(date), "site_activity.txt, line 4\nexpected YYYY/MM/DD");

    testing::internal::CaptureStderr();
    EXPECT_TRUE(ShowWarning("Period out of order", where));
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "trelvane: site_activity.txt:5: warning: Period out of order (period 2023/06/14 22:15 to "
        "22:45)\n");

    MessageRecorder recorder;
    {
        WarningList warnings;
        EXPECT_TRUE(ShowWarning("Period out of order", where));
        ShowMessage("Cannot calculate volume");
        MessageLocation gap("/surveys/site_weather.txt", 9);
        EXPECT_TRUE(ShowWarning("Weather gap", gap));
        EXPECT_EQ(warnings.Count(), 2);
        EXPECT_EQ(recorder.m_Shown, std::vector<std::string>{"Cannot calculate volume"});
        EXPECT_TRUE(recorder.m_Warnings.empty());
        warnings.ShowOnce();
        warnings.ShowOnce(); // once
    }
    EXPECT_EQ(recorder.m_Shown, (std::vector<std::string>{
                                    "Cannot calculate volume",
                                    "The run gave 2 warnings; the numbers stand as computed:\n\n"
                                    "site_activity.txt:5: Period out of order (period 2023/06/14 "
                                    "22:15 to 22:45)\nsite_weather.txt:9: Weather gap"}));
    EXPECT_TRUE(recorder.m_Warnings.empty());
}
