/*
 * Checks the activity density results file by writing it through ActDensity into a temporary
 * folder and comparing the bytes read back. A file is built in order: Open, the header, a date
 * line, the period rows, then Close before reading. The tests also cover replacing an earlier file
 * and the refusals, where a MessageRecorder collects the messages shown.
 */
#include "survey/ActDensity.h"

#include "platform/MessageRecorder.h"
#include "survey/SurveyFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::string>;

SKT64 At(const char* text)
{
    SKT64 t;
    t.Parse(text);
    return t;
}

TEST(ActDensity, WritesHeaderDatesAndPeriodsExactly)
{
    // Declared before the writer, so the folder is removed only after the writer is destroyed.
    TempFolder dir;
    MessageRecorder messages;
    ActDensity out;
    ASSERT_TRUE(out.Open(dir.Folder(), "site"));
    // Values come out with three significant figures and exponents in steps of three: 0.016 as
    // 16.0e-3, 0.9707 as 971e-3.
    ASSERT_TRUE(
        out.WriteHeader("d1", 10, 0.016, 36, "pip45", 40000, 87.5, 250, 0.9707, 51.5, false));
    ASSERT_TRUE(out.WriteDate(At("2012/06/01")));
    // A period across midnight and the next one stay under their evening's date.
    ASSERT_TRUE(out.WriteData(At("2012/06/01 23:45"), At("2012/06/02 00:15"), 1.32, 344, 0.0086,
                              20.9, 1100, 0));
    ASSERT_TRUE(out.WriteData(At("2012/06/02 01:00"), At("2012/06/02 01:30"), 1.3, 343.5, 0.00859,
                              21.04, 3000, 4000));
    ASSERT_TRUE(out.Close());

    // The padding and the \r\n line ends are part of the format, so trailing spaces count in the
    // comparison.
    const std::string expected =
        "detector = d1  10.0     \r\n"
        "diameter =  16.0e-3  \r\n"
        "threshold =  36.0     \r\n"
        "batcall = pip45\r\n"
        "frequency =  40.0e3   \r\n"
        "signal =  87.5     \r\n"
        "elevation =   250     \r\n"
        "pressure =   971e-3  \r\n"
        "effectivesensitivity =  51.5     \r\n"
        "shape = theory\r\n"
        "date = 2012/06/01\r\n"
        "23:45\t00:15\t 1.32     \t  344     \t 8.60e-3  \t 20.9     \t 1.10e3   \t    0    \r\n"
        "01:00\t01:30\t 1.30     \t  344     \t 8.59e-3  \t 21.0     \t 3.00e3   \t 4.00e3   \r\n";
    EXPECT_EQ(dir.Read("site_actdens.txt"), expected);
    EXPECT_TRUE(messages.m_Shown.empty());
}

TEST(ActDensity, ShapeLineNamesTheDirectionalResponse)
{
    TempFolder dir;
    ActDensity out;
    ASSERT_TRUE(out.Open(dir.Folder(), "site"));
    ASSERT_TRUE(
        out.WriteHeader("d1", 10, 0.016, 36, "pip45", 40000, 87.5, 250, 0.9707, 51.5, true));
    out.Close();
    const std::string text = dir.Read("site_actdens.txt");
    EXPECT_EQ(CountLines(text), 10);
    // The last 20 characters are the whole shape line with the line end before it, so nothing may
    // follow it.
    EXPECT_EQ(text.substr(text.size() - 20), "\r\nshape = detector\r\n");
}

TEST(ActDensity, ReplacesAnEarlierOutput)
{
    TempFolder dir;
    dir.Write("site_actdens.txt", "results of an earlier run\r\nwith two lines\r\n");
    ActDensity out;
    ASSERT_TRUE(out.Open(dir.Folder(), "site"));
    ASSERT_TRUE(out.WriteDate(At("2012/06/01")));
    out.Close();
    // The new text is shorter than the old one, so any leftover tail would show up here.
    EXPECT_EQ(dir.Read("site_actdens.txt"), "date = 2012/06/01\r\n");
}

TEST(ActDensity, RefusesWhenItCannotWrite)
{
    TempFolder dir;
    MessageRecorder messages;
    ActDensity out;
    EXPECT_FALSE(out.Open(dir.Folder() + "missing/", "site"));
    EXPECT_EQ(messages.m_Shown, Messages{"Cannot open Activity Density File"});

    // Nothing open: every write fails without a message of its own.
    EXPECT_FALSE(out.WriteHeader("d1", 10, 0.016, 36, "pip45", 40000, 87.5, 250, 1, 51.5, false));
    EXPECT_FALSE(out.WriteDate(At("2012/06/01")));
    EXPECT_FALSE(out.WriteData(At("2012/06/01 21:00"), At("2012/06/01 21:30"), 1, 2, 3, 4, 5, 6));
    EXPECT_EQ(messages.m_Shown.size(), 1u);

    // A failed Open leaves the object usable for another try.
    ASSERT_TRUE(out.Open(dir.Folder(), "site"));
    // A second Open is refused with a message while a file is open, even for another name, and the
    // first file stays open.
    EXPECT_FALSE(out.Open(dir.Folder(), "other"));
    EXPECT_EQ(messages.m_Shown.size(), 2u);
    EXPECT_EQ(messages.m_Shown.back(), "Cannot open Activity Density File");
    EXPECT_TRUE(out.m_WriteOpen);
}

} // namespace
