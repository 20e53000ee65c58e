#include "survey/SurveyResults.h"

#include "calc/SKcalc.h"
#include "files/LowerCase.h"
#include "files/ReaderMessages.h"
#include "files/SKtextfile.h"
#include "platform/MessageMute.h"
#include "platform/Messages.h"
#include "platform/PathUtil.h"
#include "survey/ActDensityCsv.h"
#include "survey/SurveyPath.h"
#include "survey/Activity.h"
#include "survey/Weather.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <system_error>

using namespace trelvane;

namespace {

const char* const STOP_COMMENT = "; run stopped: ";
// The stop line of a period whose volume failed names the period.
const char* const VOLUME_FAILURE = "Cannot calculate volume";

// The ten header keys, in the order the run writes them.
const char* const HEADER_KEYS[] = {"detector",  "diameter",  "threshold",
                                   "batcall",   "frequency", "signal",
                                   "elevation", "pressure",  "effectivesensitivity",
                                   "shape"};

// The results file keeps three significant digits, so a figure recomputed
// from exact inputs differs from the file's by up to half a unit in the
// third digit (0.5 %), twice that for a quotient of two such figures.
const double AGREEMENT = 0.012;
// The speed of sound is written near 343 m/s, to the metre per second: a
// weather file edited by a degree or two since the run shows here.
const double SPEED_AGREEMENT = 0.003;

SKT64 OneDay()
{
    SKT64 day;
    day.SetSpan(SKT64::SPAN_DAYS, 1);
    return day;
}

// A whole text as a number, as the engineering form writes one ("16.0e-3",
// "inf"); false for anything else.
bool TextNumber(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const std::from_chars_result result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && first != last;
}

bool Agree(double expected, double shown, double share = AGREEMENT)
{
    if (expected == shown)
        return true;
    return std::fabs(expected - shown) <= share * std::fmax(std::fabs(expected), std::fabs(shown));
}

std::string LineText(long long line)
{
    return "line " + std::to_string(line);
}

// Reads the lines of a results file into SurveyResults.
class ResultsReader : public SKtextfile {
public:
    explicit ResultsReader(SurveyResults& results) : m_Results(results) {}

    // False when the file could not be read from its start a second time;
    // a read that failed part-way sets m_ReadFailed.
    bool ReadAll()
    {
        // A first pass over the raw lines finds the line that says how the
        // file was made and the last line (the reader passes over comments),
        // and counts the lines that can be periods, so that the periods take
        // no more memory than they need.
        const std::size_t candidates = ReadRawLines();
        if (m_ReadFailed)
            return true;
        if (!Rewind())
            return false;
        // A stopped run's last line may name one more period.
        m_Results.m_Periods.reserve(candidates + (m_LastLine.rfind(STOP_COMMENT, 0) == 0 ? 1 : 0));
        for (;;) {
            if (!NextLine()) {
                if (!m_SyntaxError)
                    break;
                Doubt(LineText(m_LineNumber) + " cannot be read");
                continue;
            }
            if (m_Kind == LINE_ASSIGNMENT)
                Assignment();
            else if (m_Kind == LINE_DATA)
                Period();
            else if (m_Kind != LINE_COMMENT)
                Doubt(LineText(m_LineNumber) + " is neither a setting nor a period");
        }
        for (std::size_t k = 0; k < std::size(HEADER_KEYS); ++k)
            if (!m_Seen[k])
                Doubt(std::string("no ") + HEADER_KEYS[k] + " setting");
        if (!m_ReadFailed && m_LastLine.rfind(STOP_COMMENT, 0) == 0) {
            m_Results.m_Stopped = true;
            m_Results.m_StopReason = m_LastLine.substr(std::string(STOP_COMMENT).size());
            AddFailedPeriod();
        }
        return true;
    }

private:
    void Doubt(const std::string& text)
    {
        if (m_Results.m_Doubts.size() < SurveyResults::MAX_DOUBTS)
            m_Results.m_Doubts.push_back(text);
        else
            ++m_Results.m_MoreDoubts;
    }

    bool Number(int index, double& value) const
    {
        if (index >= m_ItemCount)
            return false;
        const std::size_t i = static_cast<std::size_t>(index);
        if (m_Types[i] == ITEM_NUMBER) {
            value = m_Numbers[i];
            return true;
        }
        return TextNumber(m_Texts[i], value);
    }

    std::string Text(int index) const
    {
        return index < m_ItemCount && m_Types[static_cast<std::size_t>(index)] == ITEM_TEXT
                   ? m_Texts[static_cast<std::size_t>(index)]
                   : std::string();
    }

    void Assignment()
    {
        const std::string key = LowerCase(Text(0));
        if (key == "date") {
            SKT64 date;
            if (!date.TryParse(Text(1)) || date.Equals(0)) {
                Doubt(LineText(m_LineNumber) + " holds no date");
                m_HaveDate = false;
                return;
            }
            m_Date = date;
            m_HaveDate = true;
            m_HasPrevStart = false;
            return;
        }
        SurveyResults& r = m_Results;
        double value = NO_VALUE;
        std::size_t k = 0;
        while (k < std::size(HEADER_KEYS) && key != HEADER_KEYS[k])
            ++k;
        if (k == std::size(HEADER_KEYS)) {
            Doubt(LineText(m_LineNumber) + " sets " + (key.empty() ? "nothing" : key) +
                  ", which a results file does not hold");
            return;
        }
        m_Seen[k] = true;
        switch (k) {
        case 0:
            r.m_Detector = Text(1);
            Number(2, r.m_Setting);
            break;
        case 3:
            r.m_BatCall = Text(1);
            break;
        case 9:
            r.m_Shape = Text(1);
            break;
        default:
            Number(1, value);
            break;
        }
        double* const numbers[] = {nullptr,        &r.m_Diameter,  &r.m_Threshold,
                                   nullptr,        &r.m_Frequency, &r.m_Amplitude,
                                   &r.m_Elevation, &r.m_Pressure,  &r.m_EffectiveSensitivity,
                                   nullptr};
        if (numbers[k])
            *numbers[k] = value;
    }

    void Period()
    {
        SKT64 start;
        SKT64 end;
        double figures[6];
        bool read = m_ItemCount >= 8 && start.TryParse(Text(0)) && end.TryParse(Text(1));
        for (int i = 0; read && i < 6; ++i)
            read = Number(i + 2, figures[i]);
        if (!read) {
            Doubt(LineText(m_LineNumber) + " is not a period");
            return;
        }
        if (!m_HaveDate) {
            Doubt(LineText(m_LineNumber) + " is a period without a date");
            return;
        }
        // As the activity file is read: a start not later than the one
        // before has passed midnight, an end not later than its start lies
        // on the next day.
        if (m_HasPrevStart && start.IsNotAfter(m_PrevStart))
            m_Date.Add(OneDay());
        m_PrevStart = start;
        m_HasPrevStart = true;
        if (end.IsNotAfter(start))
            end.Add(OneDay());
        start.Add(m_Date);
        end.Add(m_Date);

        ResultsPeriod period;
        period.m_Start = start;
        period.m_End = end;
        period.m_Absorption = figures[0];
        period.m_Speed = figures[1];
        period.m_Wavelength = figures[2];
        period.m_Dmax = figures[3];
        period.m_Volume = figures[4];
        period.m_Density = figures[5];
        period.m_Calculated =
            std::isfinite(figures[4]) && figures[4] > 0 && std::isfinite(figures[5]);
        if (!period.m_Calculated) {
            period.m_Volume = NO_VALUE;
            period.m_Density = NO_VALUE;
        }
        period.m_Line = m_LineNumber;
        m_Results.m_Periods.push_back(period);
    }

    // Reads every line as it stands: keeps the last one that is not blank
    // and the program's comment line, and gives the number of lines that
    // can be periods (neither blank, nor a comment, nor a setting).
    std::size_t ReadRawLines()
    {
        std::size_t candidates = 0;
        std::string line;
        while (ReadRawLine(line)) {
            while (!line.empty() &&
                   (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
                line.pop_back();
            if (line.empty())
                continue;
            m_LastLine = line;
            const std::size_t first = line.find_first_not_of(" \t");
            if (line[first] != ';' && line.find('=') == std::string::npos)
                ++candidates;
            RunProvenance provenance;
            if (provenance.ReadCommentLine(line)) {
                m_Results.m_Provenance = provenance;
                m_Results.m_HasProvenance = true;
            }
        }
        return candidates;
    }

    // "... Cannot calculate volume (period 2023/06/14 23:45 to 2023/06/15
    // 00:15; ...)": the period the run could not calculate, a gap at the end.
    void AddFailedPeriod()
    {
        const std::string& why = m_Results.m_StopReason;
        const std::size_t failure = why.find(VOLUME_FAILURE);
        const std::size_t at =
            why.find("(period ", failure == std::string::npos ? why.size() : failure);
        if (at == std::string::npos)
            return;
        const std::size_t from = at + 8;
        const std::size_t stop = why.find_first_of(";)", from);
        const std::string text =
            why.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
        const std::size_t to = text.find(" to ");
        if (to == std::string::npos)
            return;
        SKT64 start;
        SKT64 end;
        const std::string endText = text.substr(to + 4);
        if (!start.TryParse(text.substr(0, to)) || !end.TryParse(endText))
            return;
        if (endText.find(' ') == std::string::npos) { // a time of the start's day
            SKT64 day = start;
            day.FloorToDay();
            end.Add(day);
            if (end.IsNotAfter(start))
                end.Add(OneDay());
        }
        const std::vector<ResultsPeriod>& periods = m_Results.m_Periods;
        if (!periods.empty() && start.IsNotAfter(periods.back().m_Start))
            return;
        ResultsPeriod period;
        period.m_Start = start;
        period.m_End = end;
        period.m_Calculated = false;
        m_Results.m_Periods.push_back(period);
    }

    SurveyResults& m_Results;
    bool m_Seen[std::size(HEADER_KEYS)] = {};
    SKT64 m_Date;
    bool m_HaveDate = false;
    SKT64 m_PrevStart;           // time of day of the previous start since the date
    bool m_HasPrevStart = false; // 00:00 is a start too
    std::string m_LastLine;      // the last line that is not blank, as it stands
};

// The minute a time falls in, counted from 1970: two times show alike as
// "YYYY/MM/DD hh:mm" exactly when they fall in the same minute.
int64_t MinuteOf(SKT64 t)
{
    const int64_t minute = SKT64::MICROSECONDS_PER_MINUTE;
    return t.m_Value / minute - (t.m_Value % minute < 0 ? 1 : 0);
}

} // namespace

bool ReadSurveyResults(const std::string& path, SurveyResults& results)
{
    results = SurveyResults();
    results.m_Path = path;
    const std::size_t nameStart = FileNameStart(path);
    results.m_Folder = path.substr(0, nameStart);
    const std::string fileName = path.substr(nameStart);
    const std::string suffix = RESULTS_SUFFIX;
    results.m_SurveyName = fileName.size() >= suffix.size() &&
                           LowerCase(fileName.substr(fileName.size() - suffix.size())) == suffix;
    results.m_Name =
        results.m_SurveyName ? fileName.substr(0, fileName.size() - suffix.size()) : fileName;

    ResultsReader reader(results);
    if (!reader.OpenRead(path)) {
        ShowMessage("Cannot read results file", ReadFailureLocation(reader, path));
        return false;
    }
    const bool readAgain = reader.ReadAll();
    reader.Close();
    // A read that failed part-way is not the end of the results: shown
    // as they are, they would pass for a shorter survey.
    if (reader.m_ReadFailed || !readAgain) {
        ShowMessage("Cannot read results file", ReadFailureLocation(reader, path));
        results = SurveyResults();
        return false;
    }
    return true;
}

void AddSurveyInputs(SurveyResults& results)
{
    std::vector<ResultsPeriod>& periods = results.m_Periods;
    if (!results.m_SurveyName) {
        results.m_InputsNote =
            "counts and weather not shown: the file is not named NAME_actdens.txt";
        return;
    }
    if (periods.empty())
        return;
    const MessageMute mute; // the survey files' own messages are not about the results
    Activity activity;
    if (!activity.Open(results.m_Folder, results.m_Name)) {
        results.m_InputsNote =
            "counts and weather not shown: " + results.m_Name + "_activity.txt cannot be read";
        return;
    }
    Weather weather;
    const bool weatherRead = weather.Open(results.m_Folder, results.m_Name);
    bool haveWeather = weatherRead;
    std::vector<double> counts;
    std::vector<double> temperatures;
    std::vector<double> humidities;
    counts.reserve(periods.size());
    temperatures.reserve(periods.size());
    humidities.reserve(periods.size());
    int record = RECORD_DATA;
    while (record != RECORD_END && counts.size() < periods.size()) {
        if (record == RECORD_DATE) {
            record = activity.Next();
            continue;
        }
        const ResultsPeriod& period = periods[counts.size()];
        if (MinuteOf(period.m_Start) != MinuteOf(activity.m_Start) ||
            MinuteOf(period.m_End) != MinuteOf(activity.m_End))
            break;
        counts.push_back(activity.m_Count);
        double t = NO_VALUE;
        double rh = NO_VALUE;
        if (haveWeather && !weather.GetPeriodMeans(activity.m_Start, activity.m_End, t, rh))
            haveWeather = false;
        temperatures.push_back(t);
        humidities.push_back(rh);
        record = activity.Next();
    }
    bool countsAgree = counts.size() == periods.size();
    for (std::size_t i = 0; countsAgree && i < periods.size(); ++i)
        if (periods[i].m_Calculated)
            countsAgree =
                Agree(counts[i] / periods[i].m_Volume * DENSITY_VOLUME, periods[i].m_Density);
    if (!countsAgree) {
        results.m_InputsNote = "counts and weather not shown: " + results.m_Name +
                               "_activity.txt no longer matches these results";
        return;
    }
    const SKcalc calc;
    for (std::size_t i = 0; haveWeather && i < periods.size(); ++i)
        if (periods[i].m_Calculated)
            haveWeather =
                Agree(calc.SpeedOfSound(results.m_Pressure, temperatures[i], humidities[i]),
                      periods[i].m_Speed, SPEED_AGREEMENT);
    for (std::size_t i = 0; i < periods.size(); ++i) {
        periods[i].m_Count = counts[i];
        if (haveWeather) {
            periods[i].m_Temperature = temperatures[i];
            periods[i].m_Humidity = humidities[i];
        }
    }
    results.m_InputsNote = "counts from " + results.m_Name + "_activity.txt";
    if (haveWeather)
        results.m_InputsNote += ", weather from " + results.m_Name + "_weather.txt";
    else
        results.m_InputsNote +=
            "; weather not shown: " + results.m_Name + "_weather.txt " +
            (weatherRead ? "no longer matches these results" : "cannot be read");
}

bool WriteResultsTable(const SurveyResults& results, const std::string& path)
{
    ActDensityCsv::Survey survey;
    survey.name = results.m_Name;
    survey.detector = results.m_Detector;
    survey.setting = results.m_Setting;
    survey.diameter = results.m_Diameter;
    survey.threshold = results.m_Threshold;
    survey.batCall = results.m_BatCall;
    survey.frequency = results.m_Frequency / 1000; // the table gives kHz, the results file Hz
    survey.amplitude = results.m_Amplitude;
    survey.elevation = results.m_Elevation;
    survey.pressure = results.m_Pressure;
    survey.effectiveSensitivity = results.m_EffectiveSensitivity;
    survey.useDetector = results.m_Shape == "detector";
    if (results.m_HasProvenance) {
        survey.program = results.m_Provenance.ProgramText();
        survey.options = results.m_Provenance.OptionsText();
    }
    ActDensityCsv table;
    if (!table.OpenAt(path, survey))
        return false;
    for (const ResultsPeriod& p : results.m_Periods)
        if (!table.WriteRow(p.m_Start, p.m_End, p.m_Count, p.m_Temperature, p.m_Humidity,
                            p.m_Absorption, p.m_Speed, p.m_Wavelength, p.m_Dmax, p.m_Volume,
                            p.m_Density, p.m_Figures))
            return false;
    if (!table.Close()) {
        table.ShowWriteFailure();
        return false;
    }
    return true;
}

std::string PlainNumber(double value, int digits)
{
    if (std::isnan(value))
        return std::string();
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    int decimals = 0;
    if (value != 0) {
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        decimals = digits - 1 - magnitude;
        if (decimals < 0) {
            const double unit = std::pow(10.0, -decimals);
            value = std::round(value / unit) * unit;
            decimals = 0;
        }
    }
    char text[400];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return std::string();
    return std::string(text, result.ptr);
}
