/*
 * Writes small activity files into a temporary folder, reads them through Activity and compares
 * the periods, dates and messages that come out. Open reads the settings and the first period
 * together, so a successful Open already has a result in the fields; Next then steps on record by
 * record until RECORD_END. An error among the later lines also ends in RECORD_END, which is why
 * the tests look at the recorded messages as well as the records. Two tables cover settings that
 * are accepted and refused, and the last tests cover message locations, reopening and the time
 * parser on its own.
 */
#include "survey/Activity.h"

#include "platform/MessageRecorder.h"
#include "survey/SurveyFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::string>;

const std::string SETTINGS =
    "elevation = 250\r\ndetector = d1 8\r\nbatcall = pip45\r\ndate = 2012/06/01\r\n";

// The date is part of the text, so a period that lands on the wrong day fails the comparison even
// when its clock times are right. Seconds are left out and a difference in them would not show.
std::string Stamp(const SKT64& t)
{
    return t.Format("YYYY/MM/DD hh:mm");
}

std::string Period(const Activity& a)
{
    // The cast makes the count print as a plain whole number, x5 for example. A fraction would be
    // cut off here, so a test about fractional counts could not use this text.
    return Stamp(a.m_Start) + " - " + Stamp(a.m_End) + " x" +
           std::to_string(static_cast<int>(a.m_Count));
}

// Opens the content as an activity file and lists what it delivers: each
// period as "start - end xcount", each new date as "date YYYY/MM/DD".
std::vector<std::string> Transcript(const std::string& content, Messages& shown, bool& closed)
{
    // Locals are destroyed in reverse order, so the folder, declared first, outlives the activity
    // that reads from it.
    TempFolder dir;
    dir.Write("site_activity.txt", content);
    // Handed to nobody: it has to exist before Open and until the last Next for their messages to
    // arrive in m_Shown.
    MessageRecorder messages;
    Activity activity;
    std::vector<std::string> records;
    // Open gets the folder and the base name, and finds site_activity.txt from them. If it fails,
    // the list stays empty and the messages tell why.
    if (activity.Open(dir.Folder(), "site")) {
        // Taken before the first call of Next, which would move past the period that Open has
        // read.
        records.push_back(Period(activity));
        // Stops at the end of the file and at an error alike. Whatever is neither RECORD_END nor
        // RECORD_DATA is listed as a new date.
        for (int r = activity.Next(); r != RECORD_END; r = activity.Next())
            records.push_back(r == RECORD_DATA ? Period(activity)
                                               : "date " + activity.m_Date.Format("YYYY/MM/DD"));
    }
    shown = messages.m_Shown;
    // Read here, while the activity still exists, so that it shows what Next or a failed Open left
    // behind and not the effect of destruction.
    closed = !activity.m_ReadOpen;
    return records;
}

// Files give clock times only, so the day is worked out. A start equal to the previous one, or 12
// hours or more before it, is on the next day; a smaller step back is an error. An end at or
// before its start is on the day after the start.
TEST(Activity, PeriodsAcrossMidnightAndDates)
{
    struct Case {
        const char* name;
        std::string data; // lines after the settings
        std::vector<std::string> records;
        // In the order they are shown; an empty list demands that nothing was shown.
        Messages messages;
    };
    // The limits are tried from both sides. After 21:00, a start at 9:00 is 12 hours back and
    // becomes the next morning, but 9:01 is 11 h 59 min back and is refused. After 21:45, a start
    // at 02:15 passes as the next day, and it is the end at 22:30, 20 h 15 min later, that breaks
    // the 18-hour limit. An end equal to the start is exempt from that limit and gives 24 hours.
    const Case cases[] = {
        {"a night past midnight, then a new date",
         "21:30 22:00 5\r\n23:45 0:15 3\r\n1:00 1:30 0\r\ndate = 2012/06/03\r\n21:00 21:30 7\r\n",
         {"2012/06/01 21:30 - 2012/06/01 22:00 x5", "2012/06/01 23:45 - 2012/06/02 00:15 x3",
          "2012/06/02 01:00 - 2012/06/02 01:30 x0", "date 2012/06/03",
          "2012/06/03 21:00 - 2012/06/03 21:30 x7"},
         {}},
        {"an equal start is the next day",
         "21:00 21:30 1\n21:00 21:30 2\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1", "2012/06/02 21:00 - 2012/06/02 21:30 x2"},
         {}},
        {"an end equal to the start makes 24 hours",
         "22:00 22:00 4\n",
         {"2012/06/01 22:00 - 2012/06/02 22:00 x4"},
         {}},
        // A start of 00:00 is a start like any other, not "no period yet".
        {"one period a day from 00:00",
         "0:00 4:00 5\n0:00 4:00 7\n0:00 4:00 9\n",
         {"2012/06/01 00:00 - 2012/06/01 04:00 x5", "2012/06/02 00:00 - 2012/06/02 04:00 x7",
          "2012/06/03 00:00 - 2012/06/03 04:00 x9"},
         {}},
        {"a night past midnight at 00:00, then later",
         "23:30 0:00 1\n0:00 0:30 2\n0:30 1:00 3\n",
         {"2012/06/01 23:30 - 2012/06/02 00:00 x1", "2012/06/02 00:00 - 2012/06/02 00:30 x2",
          "2012/06/02 00:30 - 2012/06/02 01:00 x3"},
         {}},
        // Less than 12 hours back is no midnight: a slip, or the hour the
        // clocks go back.
        {"a start before the previous one",
         "22:45 23:15 1\n22:15 22:45 2\n23:15 23:45 3\n",
         {"2012/06/01 22:45 - 2012/06/01 23:15 x1"},
         {"Period out of order: starts before the period on line 5"}},
        {"a start 11 h 59 min back",
         "21:00 21:30 1\n9:01 9:30 2\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Period out of order: starts before the period on line 5"}},
        {"12 hours back is the next morning",
         "21:00 21:30 1\n9:00 9:30 2\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1", "2012/06/02 09:00 - 2012/06/02 09:30 x2"},
         {}},
        // 02:15 typed for 22:15.
        {"a period of 20 hours",
         "21:45 22:15 1\n02:15 22:30 2\n",
         {"2012/06/01 21:45 - 2012/06/01 22:15 x1"},
         {"Period of more than 18 hours"}},
        {"a period of 18 hours, and one of 24 written as a whole day",
         "20:00 14:00 1\n20:00 20:00 2\n",
         {"2012/06/01 20:00 - 2012/06/02 14:00 x1", "2012/06/02 20:00 - 2012/06/03 20:00 x2"},
         {}},
        {"a new date forgets the previous start",
         "23:00 23:30 1\ndate = 2012/06/05\n21:00 21:30 2\n",
         {"2012/06/01 23:00 - 2012/06/01 23:30 x1", "date 2012/06/05",
          "2012/06/05 21:00 - 2012/06/05 21:30 x2"},
         {}},
        {"quoted digits, two-character minutes, midnight",
         "\"2130\" \"2200\" 1\n0:00 0:30 3\n\"925\" \"25\" 2\n",
         {"2012/06/01 21:30 - 2012/06/01 22:00 x1", "2012/06/02 00:00 - 2012/06/02 00:30 x3",
          "2012/06/02 09:25 - 2012/06/03 00:25 x2"},
         {}},
        // Read as 00:00 they would move every later period on by a day, or
        // stretch this one to midnight.
        {"a start that is not a time",
         "21:00 21:30 1\n123:45 22:00 2\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Invalid data line"}},
        {"an end that is not a time",
         "21:00 21:30 1\n21:30 2x:00 2\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Invalid data line"}},
        {"an empty time",
         "21:00 21:30 1\n21:30 \" \" 2\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Invalid data line"}},
        {"commands, field names and comments among the data are skipped",
         "21:00 21:30 1\nnote\n\"start\" \"end\"\n, ,\n; moved the detector\n21:30 22:00 2\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1", "2012/06/01 21:30 - 2012/06/01 22:00 x2"},
         {}},
        // The reader cannot tell it from the end of the file, but the rest
        // of the survey must not vanish without a word.
        {"a line the reader refuses",
         "21:00 21:30 1\n\"\" 21:30 22:00 2\n21:30 22:00 3\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Invalid data line"}},
        {"the last line without a line end",
         "21:00 21:30 1\n21:30 22:00 2",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1", "2012/06/01 21:30 - 2012/06/01 22:00 x2"},
         {}},
        {"another assignment among the data",
         "21:00 21:30 1\nelevation = 300\n21:30 22:00 2\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Illegal assignment in data"}},
        {"a date that is not a text",
         "21:00 21:30 1\ndate = 20120602\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Invalid date assignment"}},
        {"a date Parse rejects",
         "21:00 21:30 1\ndate = 01/06/2012\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Invalid date value"}},
        // Texts only, so a heading to the reader, but plainly meant as periods.
        {"a count that is not a number",
         "21:00 21:30 1\n21:30 22:00 n/a\n22:00 22:30 3\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Invalid data line"}},
        {"a forgotten count",
         "21:00 21:30 1\n\"2130\" \"2200\"\n22:00 22:30 3\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Invalid data line"}},
        {"a fourth item",
         "21:00 21:30 1\n21:30 22:00 2 3\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Invalid data line"}},
        // Two texts and a number, but not in their places: it would read as a
        // period from 00:00 with a count of 0.
        {"items out of place",
         "21:00 21:30 1\n2 21:30 22:00\n",
         {"2012/06/01 21:00 - 2012/06/01 21:30 x1"},
         {"Invalid data line"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Messages shown;
        bool closed = false;
        // This call fills shown and closed, so the two checks below have to come after it.
        EXPECT_EQ(Transcript(SETTINGS + c.data, shown, closed), c.records);
        EXPECT_EQ(shown, c.messages);
        // Holds for the cases that stop at an error too: the reader must not keep the file open
        // after RECORD_END.
        EXPECT_TRUE(closed);
    }
}

// Settings may come in any order and their keys in any letter case. The values include the
// outermost ones allowed, elevations of -100 and 12000 and a detector setting of -10, whose
// neighbours are refused in the next test.
TEST(Activity, SettingsAccepted)
{
    struct Case {
        std::string settings;
        double elevation;
        const char* detector;
        // 10 where the line gives no setting. A repeated detector line replaces both parts: "d1 3"
        // and then "d2" leaves 10, not the earlier 3.
        double setting;
        const char* batcall;
        const char* date;
    };
    const Case cases[] = {
        {SETTINGS, 250, "d1", 8, "pip45", "2012/06/01"},
        {"Detector = d1\nBATCALL = \"my call\"\nelevation = -100\ndate = 2012/06/01\n", -100, "d1",
         10, "my call", "2012/06/01"},
        {"detector = \"123\" -10\nbatcall = p\nelevation = 12000 M\ndate = 2012/06/01 21:00\n",
         12000, "123", -10, "p", "2012/06/01"},
        {"detector = d1 19.5\nbatcall = p\nelevation = 5\ndate = 2012/06/01\n", 5, "d1", 19.5, "p",
         "2012/06/01"},
        // Only the last of repeated settings counts.
        {"detector = d1 3\ndetector = d2\nbatcall = a\nbatcall = b\nelevation = 1\nelevation = 2\n"
         "date = 2011/01/01\ndate = 2012/06/01\n",
         2, "d2", 10, "b", "2012/06/01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        TempFolder dir;
        // The period is needed because settings alone do not open. It is appended directly, so the
        // settings text has to end with a line end.
        dir.Write("site_activity.txt", c.settings + "21:00 21:30 1\n");
        MessageRecorder messages;
        Activity activity;
        // The fields below mean nothing after a failed Open, so the test ends here in that case.
        ASSERT_TRUE(activity.Open(dir.Folder(), "site"));
        EXPECT_TRUE(messages.m_Shown.empty());
        // Exact comparison is fine for the numbers in this table: whole numbers and 19.5 have
        // exact binary values.
        EXPECT_EQ(activity.m_Elevation, c.elevation);
        EXPECT_EQ(activity.m_DetectorName, c.detector);
        EXPECT_EQ(activity.m_DetectorSetting, c.setting);
        EXPECT_EQ(activity.m_BatCallName, c.batcall);
        EXPECT_EQ(activity.m_Date.Format("YYYY/MM/DD"), c.date);
        // Still open, since only the first period has been read and Next has not been called.
        EXPECT_TRUE(activity.m_ReadOpen);
    }
}

// Open stops at the first fault it meets, from the first setting up to and including the first
// period, and gives one message for it.
TEST(Activity, SettingsRefused)
{
    // A valid period. After a bad setting it is not reached, so the message is about the setting
    // and not about the others that are missing.
    const std::string data = "21:00 21:30 1\n";
    // All settings but the detector: with a detector line in front the set is complete, and a
    // fault in the data is then the only one left.
    const std::string rest = "batcall = p\nelevation = 5\ndate = 2012/06/01\n";
    struct Case {
        std::string content;
        const char* message;
    };
    // Missing settings are noticed when the first period arrives, in the order date, detector,
    // batcall, elevation. With only a date given, three are missing but just the detector is
    // named.
    const Case cases[] = {
        {SETTINGS, "No data found"},
        // A line the reader rejects is reported where it stands.
        {SETTINGS + "; nothing recorded\n\"\" 21:00 21:30 1\n",
         "Syntax error in Activity File at line 6"},
        {"detector = d1\na b = 1\n" + rest + data, "Syntax error in Activity File at line 2"},
        // Texts only, but it starts with a time: a period with a bad count.
        {SETTINGS + "21:00 21:30 \"1\"\n", "Invalid data line"},
        {"elevation = high\n" + data, "Non-numeric value in elevation assignment"},
        {"elevation =\n" + data, "Non-numeric value in elevation assignment"},
        {"elevation = 12001\n" + data, "Invalid elevation value"},
        {"elevation = -101\n" + data, "Invalid elevation value"},
        // Decimal or thousands comma: two numbers, not 1 m.
        {"elevation = 1,200\n" + data, "Invalid elevation value"},
        {"elevation = 12,5 m\n" + data, "Invalid elevation value"},
        // Only metres may be written after the number.
        {"elevation = 1200 ft\n" + data, "Invalid elevation value"},
        {"elevation = 250 m a.s.l.\n" + data, "Invalid elevation value"},
        // Counts that can only be slips: the density would be negative or infinite.
        {SETTINGS + "21:45 22:15 -3\n", "Invalid data line"},
        {SETTINGS + "21:45 22:15 1e9\n", "Invalid data line"},
        {SETTINGS + "21:45 22:15 " + std::string(300, '9') + "\n", "Invalid data line"},
        // Not read as 22:03.
        {SETTINGS + "21:00 22:3 5\n", "Invalid data line"},
        {SETTINGS + "21:00:5 22:00 5\n", "Invalid data line"},
        // Dates and times that do not exist are refused, not moved on.
        {"date = 2023/02/29\n" + data, "Invalid date value"},
        {"date = 2023/04/31\n" + data, "Invalid date value"},
        {"detector = d1\n" + rest + "21:30 22:60 1\n", "Invalid data line"},
        {"detector = d1\n" + rest + "21:30 25:00 1\n", "Invalid data line"},
        {"detector = 123\n" + data, "Invalid detector assignment"},
        {"detector =\n" + data, "Invalid detector assignment"},
        {"detector = d1 20\n" + data, "Invalid sensitivty value"},
        {"detector = d1 -10.5\n" + data, "Invalid sensitivty value"},
        {"detector = d1 5 6\n" + data, "Illegal fields in detector assignment"},
        {"detector = d1 high\n" + data, "Illegal fields in detector assignment"},
        {"batcall = 45\n" + data, "Invalid batcall assignment"},
        {"date = 20120601\n" + data, "Invalid date assignment"},
        {"date = 01/06/2012\n" + data, "Invalid date value"},
        {"date = 2012-06-01\n" + data, "Invalid date value"},
        // Not read as a few microseconds into 1970.
        {"date = 2012/6/1\n" + data, "Invalid date value"},
        {"colour = red\n" + data, "Illegal assignment found"},
        {"survey\n" + data, "Illegal Command found"},
        {"\"start\" \"end\" \"count\"\n" + data, "Illegal Field Names found"},
        {"detector = d1\n" + rest + "21:00 21:30 1 2\n", "Invalid data line"},
        {"detector = d1\n" + rest + "2 21:30 22:00\n", "Invalid data line"},
        // Checked in this order when several are missing.
        {"detector = d1\nbatcall = p\n" + data, "Data before date set"},
        {"date = 2012/06/01\n" + data, "Data before detector set"},
        {"date = 2012/06/01\ndetector = d1\n" + data, "Data before batcall set"},
        {"date = 2012/06/01\ndetector = d1\nbatcall = p\n" + data, "Data before elevation set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        TempFolder dir;
        dir.Write("site_activity.txt", c.content);
        MessageRecorder messages;
        Activity activity;
        EXPECT_FALSE(activity.Open(dir.Folder(), "site"));
        // A list of one, so a second message about the same fault fails the test.
        EXPECT_EQ(messages.m_Shown, Messages{c.message});
        EXPECT_FALSE(activity.m_ReadOpen);
    }
}

// Every message names the file, and the line it is about when there is one.
TEST(Activity, MessagesNameTheFileAndLine)
{
    struct Case {
        std::string content; // "-": no file
        const char* message;
        // Counted from 1 in the whole file, with blank and comment lines included; 0 where the
        // message concerns the file as a whole.
        long long line;
        const char* expected = ""; // what the line should have looked like
        const char* period = "";
    };
    const Case cases[] = {
        {"-", "Cannot open Activity File", 0},
        {SETTINGS, "No data found", 0},
        {"elevation = 250\r\n; typed in the field\r\nelevation = 1,200\r\n",
         "Invalid elevation value", 3},
        {"detector = d1\na b = 1\n", "Syntax error in Activity File at line 2", 2},
        {SETTINGS + "21:00 21:30 1\n21:30 22:60 2\n", "Invalid data line", 6},
        {SETTINGS + "21:00 21:30 1\n\ndate = 2012/02/30\n21:00 21:30 1\n", "Invalid date value", 7,
         "expected YYYY/MM/DD"},
        {"date = 2012-06-01\n", "Invalid date value", 1, "expected YYYY/MM/DD"},
        {"elevation = 250\nColour = red\n", "Illegal assignment found", 2,
         "unknown key Colour; an activity file accepts elevation, detector, batcall and date"},
        {SETTINGS + "21:00 21:30 1\nsite = meadow\n", "Illegal assignment in data", 6},
        {SETTINGS + "22:45 23:15 1\n; typed late\n21:00 21:30 2\n",
         "Period out of order: starts before the period on line 5", 7,
         "periods are written in the order of time"},
        // The night the clocks go back repeats an hour.
        {SETTINGS + "1:00 1:30 1\n1:30 2:00 2\n1:00 1:30 3\n",
         "Period out of order: starts before the period on line 6", 7,
         "if the clocks went back in this night, write every time of the night in one time zone, "
         "winter time for example"},
        {SETTINGS + "22:45 22:15 1\n", "Period of more than 18 hours", 5,
         "a slip in a time, or start and end swapped? A whole day is written with the end equal "
         "to the start",
         "2012/06/01 22:45 to 2012/06/02 22:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        TempFolder dir;
        if (c.content != "-")
            dir.Write("site_activity.txt", c.content);
        MessageRecorder messages;
        Activity activity;
        // Some faults stop Open and others come up only in Next, so the file is read to its end
        // where it opens. The records are of no interest here.
        if (activity.Open(dir.Folder(), "site")) {
            while (activity.Next() != RECORD_END) {
            }
        }
        EXPECT_EQ(messages.m_Shown, Messages{c.message});
        // The path is expected even where no file was written, so that the message says which file
        // could not be opened.
        MessageLocation where(dir.File("site_activity.txt"), c.line);
        where.m_Expected = c.expected;
        where.m_Period = c.period;
        EXPECT_EQ(messages.m_Locations, std::vector<MessageLocation>{where});
    }
}

TEST(Activity, OpensOnlyWhenClosed)
{
    TempFolder dir;
    MessageRecorder messages;
    Activity activity;
    EXPECT_FALSE(activity.Open(dir.Folder(), "site"));
    EXPECT_EQ(messages.m_Shown, Messages{"Cannot open Activity File"});

    dir.Write("site_activity.txt", SETTINGS + "21:00 21:30 1\n");
    ASSERT_TRUE(activity.Open(dir.Folder(), "site"));
    // The file exists and is valid; it is refused because this activity is still reading, and with
    // the same message as a missing file.
    EXPECT_FALSE(activity.Open(dir.Folder(), "site"));
    EXPECT_EQ(messages.m_Shown.size(), 2u);
    EXPECT_EQ(messages.m_Shown.back(), "Cannot open Activity File");
    // The refused Open must not disturb the reading already under way.
    EXPECT_TRUE(activity.m_ReadOpen);

    // The only period was delivered by Open, so the first Next meets the end and closes the file.
    // Asking again gives the same answer, and the activity can then be opened anew.
    EXPECT_EQ(activity.Next(), RECORD_END);
    EXPECT_FALSE(activity.m_ReadOpen);
    EXPECT_EQ(activity.Next(), RECORD_END);
    EXPECT_TRUE(activity.Open(dir.Folder(), "site"));
    // Still the two messages from the refused calls: reaching the end and reopening add none.
    EXPECT_EQ(messages.m_Shown.size(), 2u);
}

// Gives the time with two-digit hours, or an empty text when the form is wrong. Without a colon
// the last two digits are the minutes, so 930 is 09:30 and 25 is 00:25, while a single 5 is
// refused. Only the form is judged: 123:45 comes back unchanged, and it is the reading of the data
// line that refuses it.
TEST(Activity, NormaliseTime)
{
    const std::pair<const char*, const char*> cases[] = {
        {"21:30", "21:30"},
        {"9:30", "09:30"},
        {"9:5", ""},
        {"9:30:15", "09:30:15"},
        {" \t9:30 ", "09:30"},
        {":05", "00:05"},
        {":5", ""},
        {"9:30:5", ""},
        {"9:305", ""},
        {"9:3a", ""},
        {"123:45", "123:45"},
        {"2130", "21:30"},
        {"930", "09:30"},
        {"25", "00:25"},
        {"5", ""},
        {"12345", ""},
        {"", ""},
        {"   ", ""},
    };
    // The quotes in the failure text tell the empty input from the one made of blanks.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Activity::NormaliseTime(text), expected) << '"' << text << '"';
}

} // namespace
