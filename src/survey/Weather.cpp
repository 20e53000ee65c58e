#include "survey/Weather.h"

#include "files/LowerCase.h"
#include "files/ReaderMessages.h"
#include "files/UnitSlips.h"
#include "platform/CNumeric.h"
#include "platform/Messages.h"
#include "survey/PeriodText.h"
#include "survey/SurveyPath.h"

using namespace trelvane;

namespace {

const char* const FILE_KIND = "Weather File"; // as messages name it
const char* const MSG_CANNOT_PARSE = "Cannot parse data";
const char* const MSG_CANNOT_OPEN = "Cannot open Weather File";

// Readings a logger can give: a little wider than what the window accepts,
// so that a humidity of 101 % from a logger in fog still reads and is
// refused by the formulas with its reason, while 10^300 or a typo of 1000
// is refused where it stands instead of being averaged into the means.
constexpr double TEMPERATURE_LOWEST = -100; // °C
constexpr double TEMPERATURE_HIGHEST = 100; // °C
constexpr double HUMIDITY_LOWEST = 0;       // %
constexpr double HUMIDITY_HIGHEST = 110;    // %

// The form of a reading, named after every message about a line.
const char* const MSG_READING_EXPECTED =
    "expected YYYY/MM/DD HH:MM temperature humidity; ISO dates with - are not read here";

// Readings further apart than this are a logger gap, bridged by a straight line.
constexpr int64_t READING_GAP = 6 * SKT64::MICROSECONDS_PER_HOUR;

const char* const STAMP_FORMAT = "YYYY/MM/DD hh:mm";

// A heading that names the two readings sets the order they are read in:
// many loggers export humidity before temperature, and 40 % read as 40 °C
// would give densities three times too high.
const char* const MSG_HEADING = "Invalid heading line";
const char* const MSG_HEADING_EXPECTED =
    "expected date time temperature humidity, or date time humidity temperature; temperature "
    "may be named temp, t or °C, humidity rh or hum";
const int TEMPERATURE_ITEM = 2; // without a heading
const int HUMIDITY_ITEM = 3;

enum class Column { OTHER, TEMPERATURE, HUMIDITY };

Column ColumnNamed(const std::string& name)
{
    const std::string lower = LowerCase(name);
    // °C with the degree sign in UTF-8 or in Latin-1.
    if (lower == "temperature" || lower == "temp" || lower == "t" || lower == "\302\260c" ||
        lower == "\260c")
        return Column::TEMPERATURE;
    if (lower == "humidity" || lower == "rh" || lower == "hum")
        return Column::HUMIDITY;
    return Column::OTHER;
}

bool IsReading(double value, double lowest, double highest)
{
    return value >= lowest && value <= highest; // false for NaN
}

} // namespace

MessageLocation Weather::LineLocation() const
{
    return MessageLocation(m_Path, m_LineNumber);
}

MessageLocation Weather::BadLineLocation() const
{
    MessageLocation location = LineLocation();
    location.m_Expected = MSG_READING_EXPECTED;
    return location;
}

std::string Weather::CoverageText() const
{
    if (!m_HasSpan)
        return std::string();
    return "the weather file covers " + m_FirstTime.Format(STAMP_FORMAT) + " to " +
           m_LastTime.Format(STAMP_FORMAT);
}

bool Weather::ReadHeading()
{
    if (m_Kind != LINE_FIELDNAMES)
        return true;
    bool names = false;
    for (int i = 0; i < m_ItemCount; ++i)
        names = names || ColumnNamed(m_Texts[static_cast<std::size_t>(i)]) != Column::OTHER;
    if (!names)
        return true; // a line of words, not a heading of these columns
    const Column third = m_ItemCount == 4 ? ColumnNamed(m_Texts[2]) : Column::OTHER;
    const Column fourth = m_ItemCount == 4 ? ColumnNamed(m_Texts[3]) : Column::OTHER;
    if (third == Column::OTHER || fourth == Column::OTHER || third == fourth) {
        MessageLocation location = LineLocation();
        location.m_Expected = MSG_HEADING_EXPECTED;
        ShowMessage(MSG_HEADING, location);
        Close();
        return false;
    }
    m_TemperatureItem = third == Column::TEMPERATURE ? 2 : 3;
    m_HumidityItem = 5 - m_TemperatureItem;
    return true;
}

bool Weather::HasReadings() const
{
    return IsReading(Reading(m_TemperatureItem), TEMPERATURE_LOWEST, TEMPERATURE_HIGHEST) &&
           IsReading(Reading(m_HumidityItem), HUMIDITY_LOWEST, HUMIDITY_HIGHEST);
}

double Weather::Reading(int item) const
{
    return m_Numbers[static_cast<std::size_t>(item)];
}

bool Weather::WarnAboutReading()
{
    const double temperature = Reading(m_TemperatureItem);
    const double humidity = Reading(m_HumidityItem);
    const std::string humiditySlip = HumiditySlip(humidity);
    if (!humiditySlip.empty() && !ShowWarning(humiditySlip, LineLocation()))
        return false;
    const std::string temperatureSlip = TemperatureSlip(temperature);
    if (!temperatureSlip.empty() && !ShowWarning(temperatureSlip, LineLocation()))
        return false;
    return true;
}

MessageLocation Weather::PeriodLocation(SKT64 start, SKT64 end) const
{
    MessageLocation location(m_Path);
    location.m_Period = PeriodText(start, end);
    return location;
}

bool Weather::CheckTimeOrder()
{
    // Readings are interpolated between neighbours, so one stamp typed a
    // year out would stretch a segment over a whole year; it is found here,
    // before anything is computed, rather than where the run reaches it. So
    // is every line that cannot be a reading, even one past the survey's
    // last period: the file is checked whole.
    // The implausible readings are warned of here too, once each, before
    // anything is computed.
    bool haveReading = false;
    SKT64 last;
    m_HasSpan = false;
    while (NextLine() || (m_SyntaxError && m_ReadOpen)) {
        if (m_SyntaxError) {
            ShowMessage(SyntaxErrorMessage(FILE_KIND, m_LineNumber), BadLineLocation());
            Close();
            return false;
        }
        if (!ReadHeading())
            return false;
        if (m_Kind != LINE_DATA)
            continue;
        if (!HasRecordShape() || !HasReadings()) {
            ShowMessage(MSG_INVALID_LINE, BadLineLocation());
            Close();
            return false;
        }
        SKT64 stamp;
        if (!stamp.TryParse(StampText()) || (haveReading && stamp.IsNotAfter(last))) {
            ShowMessage(MSG_CANNOT_PARSE, BadLineLocation());
            Close();
            return false;
        }
        if (!WarnAboutReading()) {
            Close();
            return false;
        }
        if (!haveReading)
            m_FirstTime = stamp;
        last = stamp;
        haveReading = true;
    }
    if (m_ReadFailed) {
        ShowMessage(MSG_CANNOT_OPEN, ReadFailureLocation(*this, m_Path));
        return false;
    }
    m_LastTime = last;
    m_HasSpan = haveReading;
    // The records are read again from the top, the headings with them.
    m_TemperatureItem = TEMPERATURE_ITEM;
    m_HumidityItem = HUMIDITY_ITEM;
    if (!Rewind()) {
        ShowMessage(MSG_CANNOT_OPEN, MessageLocation(m_Path));
        return false;
    }
    return true;
}

bool Weather::Open(const std::string& folder, const std::string& name)
{
    m_Name = name;
    m_Folder = folder;
    m_Path = SurveyFilePath(folder, name, WEATHER_SUFFIX);
    if (!OpenRead(m_Path)) {
        ShowMessage(MSG_CANNOT_OPEN, ReadFailureLocation(*this, m_Path));
        return false;
    }
    m_Time = 0;
    m_PrevTime = 0;
    m_Temperature = m_Humidity = m_PrevTemperature = m_PrevHumidity = 0;
    m_HasReading = false;
    m_TemperatureItem = TEMPERATURE_ITEM;
    m_HumidityItem = HUMIDITY_ITEM;

    if (!CheckTimeOrder())
        return false;
    if (!ReadRecord(MSG_NO_DATA))
        return false;
    m_PrevTime = m_Time;
    m_PrevTemperature = m_Temperature;
    m_PrevHumidity = m_Humidity;
    return true;
}

bool Weather::NextRecord()
{
    return ReadRecord(nullptr);
}

bool Weather::ReadRecord(const char* endMessage)
{
    do {
        if (!NextLine()) {
            if (m_ReadFailed)
                ShowMessage(MSG_CANNOT_OPEN, ReadFailureLocation(*this, m_Path));
            else if (m_SyntaxError)
                ShowMessage(SyntaxErrorMessage(FILE_KIND, m_LineNumber), BadLineLocation());
            else if (endMessage)
                ShowMessage(endMessage, MessageLocation(m_Path));
            Close();
            return false;
        }
        if (!ReadHeading())
            return false;
    } while (m_Kind != LINE_DATA);
    if (!HasRecordShape() || !HasReadings()) {
        ShowMessage(MSG_INVALID_LINE, BadLineLocation());
        Close();
        return false;
    }
    if (!ParseRecord()) {
        ShowMessage(MSG_CANNOT_PARSE, BadLineLocation());
        Close();
        return false;
    }
    return true;
}

const std::string& Weather::StampText()
{
    m_StampText.assign(m_Texts[0]);
    m_StampText += ' ';
    m_StampText += m_Texts[1];
    return m_StampText;
}

bool Weather::ParseRecord()
{
    if (m_ItemCount < 4)
        return false;
    SKT64 stamp;
    // The first reading has nothing to be later than: compared with 0, as
    // it once was, every reading before 1970 would be refused.
    if (!stamp.TryParse(StampText()) || (m_HasReading && stamp.IsNotAfter(m_Time)))
        return false;
    m_HasReading = true;
    m_PrevTime = m_Time;
    m_PrevTemperature = m_Temperature;
    m_PrevHumidity = m_Humidity;
    m_Time = stamp;
    m_Temperature = Reading(m_TemperatureItem);
    m_Humidity = Reading(m_HumidityItem);
    return true;
}

bool Weather::HasRecordShape() const
{
    return m_ItemCount == 4 && m_NumberCount == 2 && m_TextCount == 2;
}

double Weather::Interpolate(SKT64 instant, double previous, double newest) const
{
    const double f =
        instant.Difference(m_PrevTime).AsDouble() / m_Time.Difference(m_PrevTime).AsDouble();
    return previous + (newest - previous) * f;
}

bool Weather::GetPeriodMeans(SKT64 start, SKT64 end, double& temperature, double& humidity)
{
    if (start.IsBefore(m_PrevTime)) {
        ShowMessage("Period starts too early", PeriodLocation(start, end));
        return false;
    }
    if (end.IsNotAfter(start)) {
        ShowMessage("End before start", PeriodLocation(start, end));
        return false;
    }
    // Sums of value x duration (°C us, % us) and of the durations (us).
    double sumT = 0;
    double sumRH = 0;
    double sumW = 0;
    bool gapWarned = false;

    while (m_Time.IsBefore(start)) {
        if (!NextRecord())
            return false;
    }
    // The segments between consecutive records tile [start, end]; each is
    // averaged by the trapezoidal rule.
    for (;;) {
        SKT64 segStart = m_PrevTime;
        double t0 = m_PrevTemperature;
        double rh0 = m_PrevHumidity;
        if (start.IsAfter(m_PrevTime)) {
            segStart = start;
            t0 = Interpolate(start, m_PrevTemperature, m_Temperature);
            rh0 = Interpolate(start, m_PrevHumidity, m_Humidity);
        }
        SKT64 segEnd = m_Time;
        double t1 = m_Temperature;
        double rh1 = m_Humidity;
        if (!end.IsAfter(m_Time)) {
            segEnd = end;
            t1 = Interpolate(end, m_PrevTemperature, m_Temperature);
            rh1 = Interpolate(end, m_PrevHumidity, m_Humidity);
        }
        const double w = segEnd.Difference(segStart).AsDouble();
        if (!gapWarned && w > 0 && m_Time.m_Value - m_PrevTime.m_Value > READING_GAP) {
            gapWarned = true;
            MessageLocation gap = LineLocation(); // the reading after the gap
            gap.m_Period = PeriodText(start, end);
            if (!ShowWarning("Weather interpolated across readings more than 6 hours apart (" +
                                 m_PrevTime.Format(STAMP_FORMAT) + " to " +
                                 m_Time.Format(STAMP_FORMAT) +
                                 "); a straight line between them is assumed",
                             gap)) {
                Close();
                return false;
            }
        }
        sumT += (t1 + t0) * 0.5 * w;
        sumRH += (rh1 + rh0) * 0.5 * w;
        sumW += w;

        if (!m_Time.IsBefore(end))
            break;
        if (!NextRecord()) {
            // A file that could not be read on has not been shown to end.
            if (!m_ReadFailed)
                ShowMessage("Incomplete - weather ends before activity",
                            PeriodLocation(start, end));
            return false;
        }
    }
    temperature = sumT / sumW;
    humidity = sumRH / sumW;
    return true;
}
