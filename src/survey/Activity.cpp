#include "survey/Activity.h"

#include "files/LowerCase.h"
#include "files/ReaderMessages.h"
#include "platform/Messages.h"
#include "survey/PeriodText.h"
#include "survey/SurveyPath.h"

#include <cstddef>

using namespace trelvane;

namespace {

const char* const MSG_CANNOT_OPEN = "Cannot open Activity File";
const char* const FILE_KIND = "Activity File"; // as messages name it
const char* const MSG_INVALID_DATE_ASSIGNMENT = "Invalid date assignment";
const char* const MSG_INVALID_DATE_VALUE = "Invalid date value";

const double ELEVATION_MIN = -100;  // m
const double ELEVATION_MAX = 12000; // m
const double SETTING_MIN = -10;     // included
const double SETTING_END = 20;      // excluded
const double SETTING_DEFAULT = 10;
// A count is a number of passes or minutes: a negative one, or one so large
// that it can only be a slip (300 digits make the density infinite), would
// be written as a density that looks like any other.
const double COUNT_END = 1e9; // excluded

// What the settings part of the file may assign.
const char* const MSG_KEYS_EXPECTED =
    "an activity file accepts elevation, detector, batcall and date";
const char* const MSG_DATE_EXPECTED = "expected YYYY/MM/DD";

// Slips that look like data: the number stands, the user is told.
const char* const MSG_NO_SETTING =
    "Detector assignment without a setting; the most sensitive setting, 10, is used";
// A start earlier than the previous one by less than this is a typing slip
// or the repeated hour of a night the clocks go back, not a night passing
// midnight.
constexpr int64_t SLIP_BACK_LIMIT = 12 * SKT64::MICROSECONDS_PER_HOUR;
// A clock change moves the times by one hour.
constexpr int64_t CLOCK_CHANGE = SKT64::MICROSECONDS_PER_HOUR;
// No recording period runs this long, even in a winter night; a longer one
// has a slip in a time (02:15 typed for 22:15), or its times swapped.
constexpr int64_t LONG_PERIOD = 18 * SKT64::MICROSECONDS_PER_HOUR;
const char* const MSG_LONG_PERIOD = "Period of more than 18 hours";
const char* const MSG_LONG_EXPECTED =
    "a slip in a time, or start and end swapped? A whole day is written with the end equal "
    "to the start";
const char* const MSG_ORDER_EXPECTED = "periods are written in the order of time";
const char* const MSG_CLOCK_EXPECTED =
    "if the clocks went back in this night, write every time of the night in one time zone, "
    "winter time for example";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

SKT64 OneDay()
{
    SKT64 day;
    day.SetSpan(SKT64::SPAN_DAYS, 1);
    return day;
}

} // namespace

MessageLocation Activity::LineLocation() const
{
    return MessageLocation(m_Path, m_LineNumber);
}

bool Activity::ItemIs(int index, int type) const
{
    return index < m_ItemCount && m_Types[static_cast<std::size_t>(index)] == type;
}

bool Activity::HasPeriodShape() const
{
    // Checked by position, not only by count: a line such as "5 21:30 22:00"
    // has two texts and a number too, but would read as a period from 00:00
    // with a count of 0.
    return m_ItemCount == 3 && ItemIs(0, ITEM_TEXT) && ItemIs(1, ITEM_TEXT) &&
           ItemIs(2, ITEM_NUMBER) && ReadsAsTime(m_Texts[0]) && ReadsAsTime(m_Texts[1]) &&
           m_Numbers[2] >= 0 && m_Numbers[2] < COUNT_END; // false for NaN
}

bool Activity::ReadsAsTime(const std::string& text)
{
    // A time that cannot be read would count as 00:00: a typo in a start
    // would move the date of every later period on by a day, one in an end
    // would stretch the period to midnight. Parse gives 0 for midnight and
    // for a text it rejects alike, so only a text of zeros is midnight.
    const std::string time = NormaliseTime(text);
    if (time.empty())
        return false;
    SKT64 value;
    value.Parse(time);
    return !value.Equals(0) || time.find_first_not_of("0:.") == std::string::npos;
}

bool Activity::IsPeriodWithoutCount() const
{
    // The reader takes a line of texts for column headings, so "21:30 22:00"
    // with its count forgotten, or "21:30 22:00 n/a", would be skipped among
    // the periods and the period lost without a word.
    if (m_Kind != LINE_FIELDNAMES || !ItemIs(0, ITEM_TEXT))
        return false;
    const std::string time = NormaliseTime(m_Texts[0]);
    return !time.empty() && time.find_first_not_of("0123456789:") == std::string::npos;
}

const char* Activity::ReadSetting()
{
    const std::string key = LowerCase(m_Texts.empty() ? std::string() : m_Texts[0]);
    if (key == "elevation") {
        if (!ItemIs(1, ITEM_NUMBER))
            return "Non-numeric value in elevation assignment";
        m_Elevation = m_Numbers[1];
        // "1,200" is two numbers, not 1200 m (nor 1 m); "250 m" is the unit
        // written out, but "1200 ft" is not 1200 m.
        const bool unitOnly = m_ItemCount == 2 || (m_ItemCount == 3 && ItemIs(2, ITEM_TEXT) &&
                                                   LowerCase(m_Texts[2]) == "m");
        if (!IsLoneNumber(1) || !unitOnly || m_Elevation < ELEVATION_MIN ||
            m_Elevation > ELEVATION_MAX)
            return "Invalid elevation value";
        return nullptr;
    }
    if (key == "detector") {
        m_DetectorLine = m_LineNumber;
        if (!ItemIs(1, ITEM_TEXT))
            return "Invalid detector assignment";
        m_DetectorName = m_Texts[1];
        m_NoSettingLine = 0;
        if (m_ItemCount == 3 && m_NumberCount == 1 && ItemIs(2, ITEM_NUMBER)) {
            m_DetectorSetting = m_Numbers[2];
            if (m_DetectorSetting < SETTING_MIN || m_DetectorSetting >= SETTING_END)
                return "Invalid sensitivty value";
            return nullptr;
        }
        if (m_ItemCount == 2) {
            m_DetectorSetting = SETTING_DEFAULT;
            m_NoSettingLine = m_LineNumber;
            return nullptr;
        }
        return "Illegal fields in detector assignment";
    }
    if (key == "batcall") {
        if (!ItemIs(1, ITEM_TEXT))
            return "Invalid batcall assignment";
        m_BatCallName = m_Texts[1];
        m_BatCallLine = m_LineNumber;
        return nullptr;
    }
    if (key == "date") {
        if (!ItemIs(1, ITEM_TEXT))
            return MSG_INVALID_DATE_ASSIGNMENT;
        m_Date.Parse(m_Texts[1]);
        if (m_Date.Equals(0))
            return MSG_INVALID_DATE_VALUE;
        return nullptr;
    }
    m_UnknownKey = m_Texts.empty() ? std::string() : m_Texts[0];
    return MSG_ILLEGAL_ASSIGNMENT;
}

MessageLocation Activity::ProblemLocation(const char* problem) const
{
    MessageLocation location = LineLocation();
    if (problem == MSG_INVALID_DATE_VALUE)
        location.m_Expected = MSG_DATE_EXPECTED;
    else if (problem == MSG_ILLEGAL_ASSIGNMENT)
        location.m_Expected = "unknown key " + m_UnknownKey + "; " + MSG_KEYS_EXPECTED;
    return location;
}

bool Activity::WarnAboutSettings()
{
    if (m_NoSettingLine == 0)
        return true;
    return ShowWarning(MSG_NO_SETTING, MessageLocation(m_Path, m_NoSettingLine));
}

bool Activity::Open(const std::string& folder, const std::string& name)
{
    m_Name = name;
    m_Folder = folder;
    m_Path = SurveyFilePath(folder, name, ACTIVITY_SUFFIX);
    m_Count = 0;
    m_Date = 0;
    m_DetectorName.clear();
    m_BatCallName.clear();
    m_DetectorSetting = 0;
    m_Start = 0;
    m_End = 0;
    m_PrevStart = 0;
    m_HasPrevStart = false;
    m_PrevStartLine = 0;
    m_Elevation = -100000;
    m_DetectorLine = 0;
    m_BatCallLine = 0;
    m_NoSettingLine = 0;
    if (!OpenRead(m_Path)) {
        ShowMessage(MSG_CANNOT_OPEN, ReadFailureLocation(*this, m_Path));
        return false;
    }

    const char* problem = nullptr;
    while (!problem) {
        if (!NextLine()) {
            if (m_ReadFailed) {
                ShowMessage(MSG_CANNOT_OPEN, ReadFailureLocation(*this, m_Path));
                return false;
            }
            if (m_SyntaxError) {
                ShowMessage(SyntaxErrorMessage(FILE_KIND, m_LineNumber), LineLocation());
                Close();
                return false;
            }
            ShowMessage(MSG_NO_DATA, MessageLocation(m_Path));
            Close();
            return false;
        }
        switch (m_Kind) {
        case LINE_ASSIGNMENT:
            problem = ReadSetting();
            break;
        case LINE_COMMAND:
            problem = MSG_ILLEGAL_COMMAND;
            break;
        case LINE_FIELDNAMES:
            problem = IsPeriodWithoutCount() ? MSG_INVALID_LINE : MSG_ILLEGAL_FIELD_NAMES;
            break;
        case LINE_DATA:
            if (!HasPeriodShape())
                problem = MSG_INVALID_LINE;
            else if (m_Date.Equals(0))
                problem = "Data before date set";
            else if (m_DetectorName.empty())
                problem = "Data before detector set";
            else if (m_BatCallName.empty())
                problem = "Data before batcall set";
            else if (m_Elevation < ELEVATION_MIN)
                problem = "Data before elevation set";
            else {
                if (!WarnAboutSettings() || !ParseDataLine()) {
                    Close();
                    return false;
                }
                return true;
            }
            break;
        default:
            break;
        }
    }
    ShowMessage(problem, ProblemLocation(problem));
    Close();
    return false;
}

int Activity::Next()
{
    const char* problem = nullptr;
    for (;;) {
        if (!NextLine()) {
            // Reading that stops short is no end of the survey: the periods
            // after it would be missing from a result that looks whole.
            if (m_ReadFailed) {
                ShowMessage(MSG_CANNOT_OPEN, ReadFailureLocation(*this, m_Path));
                return RECORD_END;
            }
            // A line the reader refuses (an empty pair of quotes, a
            // misplaced "="): stopping quietly there would drop the rest of
            // the survey without a sign.
            if (m_SyntaxError) {
                problem = MSG_INVALID_LINE;
                break;
            }
            Close();
            return RECORD_END;
        }
        if (m_Kind == LINE_ASSIGNMENT) {
            if (m_Texts.empty() || LowerCase(m_Texts[0]) != "date") {
                problem = "Illegal assignment in data";
            } else if (!ItemIs(1, ITEM_TEXT)) {
                problem = MSG_INVALID_DATE_ASSIGNMENT;
            } else {
                m_Date.Parse(m_Texts[1]);
                if (m_Date.Equals(0)) {
                    problem = MSG_INVALID_DATE_VALUE;
                } else {
                    m_HasPrevStart = false;
                    return RECORD_DATE;
                }
            }
            break;
        }
        if (m_Kind == LINE_DATA || IsPeriodWithoutCount()) {
            if (!HasPeriodShape()) {
                problem = MSG_INVALID_LINE;
                break;
            }
            if (!ParseDataLine()) {
                Close();
                return RECORD_END;
            }
            return RECORD_DATA;
        }
    }
    ShowMessage(problem, ProblemLocation(problem));
    Close();
    return RECORD_END;
}

bool Activity::ParseDataLine()
{
    if (m_ItemCount < 3)
        return false;
    m_Start.Parse(NormaliseTime(m_Texts[0]));
    // Periods come in time order, so a start that is not later than the one
    // before means the night has passed midnight; an equal start is one
    // period a day, as some surveys are kept. A start a little before the
    // previous one is no midnight: moved to the next day it would take that
    // day's weather, and so would every later period of the night.
    if (m_HasPrevStart && m_Start.IsNotAfter(m_PrevStart)) {
        const int64_t back = m_PrevStart.m_Value - m_Start.m_Value;
        if (back > 0 && back < SLIP_BACK_LIMIT) {
            MessageLocation location = LineLocation();
            location.m_Expected = back <= CLOCK_CHANGE ? MSG_CLOCK_EXPECTED : MSG_ORDER_EXPECTED;
            ShowMessage("Period out of order: starts before the period on line " +
                            std::to_string(m_PrevStartLine),
                        location);
            return false;
        }
        m_Date.Add(OneDay());
    }
    m_PrevStart = m_Start;
    m_HasPrevStart = true;
    m_PrevStartLine = m_LineNumber;
    m_End.Parse(NormaliseTime(m_Texts[1]));
    // Equal times are a whole day, as written.
    const bool sameTimes = m_End.Equals(m_Start.m_Value);
    if (m_End.IsNotAfter(m_Start))
        m_End.Add(OneDay());
    m_Start.Add(m_Date);
    m_End.Add(m_Date);
    m_Count = m_Numbers[2];

    if (!sameTimes && m_End.m_Value - m_Start.m_Value > LONG_PERIOD) {
        MessageLocation location = LineLocation();
        location.m_Period = PeriodText(m_Start, m_End);
        location.m_Expected = MSG_LONG_EXPECTED;
        ShowMessage(MSG_LONG_PERIOD, location);
        return false;
    }
    return true;
}

std::string Activity::NormaliseTime(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    const std::string trimmed = text.substr(first, last - first);

    const std::size_t colon = trimmed.find(':');
    if (colon != std::string::npos) {
        // Minutes and seconds are always written with two digits: "22:3"
        // is more likely 22:30 or 22:35 cut short than 22:03.
        std::string hours = trimmed.substr(0, colon);
        const std::string rest = trimmed.substr(colon + 1);
        const bool twoDigits = rest.size() == 2 || (rest.size() == 5 && rest[2] == ':');
        if (!twoDigits || rest.find_first_not_of("0123456789:") != std::string::npos ||
            rest.find(':') != (rest.size() == 5 ? 2 : std::string::npos))
            return "";
        while (hours.size() < 2)
            hours.insert(0, 1, '0');
        return hours + ":" + rest;
    }
    switch (trimmed.size()) {
    case 4:
        return trimmed.substr(0, 2) + ":" + trimmed.substr(2);
    case 3:
        return "0" + trimmed.substr(0, 1) + ":" + trimmed.substr(1);
    case 2:
        return "00:" + trimmed;
    default:
        return "";
    }
}
