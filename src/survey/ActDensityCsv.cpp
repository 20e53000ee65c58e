#include "survey/ActDensityCsv.h"

#include "platform/Messages.h"
#include "survey/SurveyNights.h"
#include "survey/SurveyPath.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace trelvane;

namespace {

const char* const MSG_CSV = "Cannot write CSV file";

const char* const HEADER =
    "survey,start,end,count,temperature_c,humidity_pct,"
    "absorption_db_per_m,speed_of_sound_m_per_s,wavelength_m,dmax_m,"
    "volume_m3,density_per_million_m3,"
    "detector,setting,diameter_m,threshold_db,batcall,frequency_khz,"
    "amplitude_db,elevation_m,pressure_atm,effective_sensitivity_db,shape,"
    "night,density_low,density_high,density_poisson_low,density_poisson_high,"
    "passes_per_hour,density_per_hour,program,options";

// ISO 8601 local date and time, without a zone: the files hold local civil
// time and no zone.
const char* const ISO_DATE_TIME = "YYYY-MM-DDThh:mm:ss";
const char* const ISO_DATE = "YYYY-MM-DD";

} // namespace

std::string ActDensityCsv::Number(double value)
{
    // std::to_chars without a format gives the shortest text that reads
    // back as the same double, in plain or exponent form, whichever is
    // shorter, and never depends on the locale.
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

namespace {

// Plain decimal notation as a spreadsheet takes it for a number: a sign,
// digits with at most one point, and an exponent.
bool IsDecimalNumber(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponent = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == exponent)
            return false;
    }
    return i == text.size();
}

// A spreadsheet runs a cell that starts with one of these as a formula, so
// a survey named "=HYPERLINK(...)" would act when the table is opened.
bool ReadsAsFormula(const std::string& text)
{
    return !text.empty() && std::string("=+-@\t\r").find(text[0]) != std::string::npos &&
           !IsDecimalNumber(text);
}

} // namespace

std::string ActDensityCsv::Field(const std::string& text)
{
    const bool formula = ReadsAsFormula(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    // The apostrophe makes a spreadsheet show the rest as text.
    std::string quoted = formula ? "\"'" : "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

bool ActDensityCsv::Open(const std::string& folder, const Survey& survey)
{
    return OpenAt(SurveyFilePath(folder, survey.name, RESULTS_TABLE_SUFFIX), survey);
}

bool ActDensityCsv::OpenAt(const std::string& path, const Survey& survey)
{
    m_Path = path;
    m_SurveyName = Field(survey.name);
    m_Settings = "," + Field(survey.detector) + "," + Number(survey.setting) + "," +
                 Number(survey.diameter) + "," + Number(survey.threshold) + "," +
                 Field(survey.batCall) + "," + Number(survey.frequency) + "," +
                 Number(survey.amplitude) + "," + Number(survey.elevation) + "," +
                 Number(survey.pressure) + "," + Number(survey.effectiveSensitivity) + "," +
                 (survey.useDetector ? "detector" : "theory");
    m_MadeBy = "," + Field(survey.program) + "," + Field(survey.options);
    if (!OpenWrite(m_Path) || !WriteLine(HEADER)) {
        ShowWriteFailure();
        return false;
    }
    return true;
}

bool ActDensityCsv::WriteRow(SKT64 start, SKT64 end, double count, double temperature,
                             double humidity, double absorption, double speed, double wavelength,
                             double dmax, double volume, double density,
                             const DensityFigures& figures)
{
    std::string row = m_SurveyName;
    row += ',';
    row += start.Format(ISO_DATE_TIME);
    row += ',';
    row += end.Format(ISO_DATE_TIME);
    for (double number :
         {count, temperature, humidity, absorption, speed, wavelength, dmax, volume, density}) {
        row += ',';
        row += Number(number);
    }
    row += m_Settings;
    row += ',';
    row += NightOf(start).Format(ISO_DATE);
    for (double number :
         {figures.m_Low, figures.m_High, figures.m_PoissonLow, figures.m_PoissonHigh,
          figures.m_PassesPerHour, figures.m_DensityPerHour}) {
        row += ',';
        row += Number(number);
    }
    row += m_MadeBy;
    if (!WriteLine(row)) {
        ShowWriteFailure();
        return false;
    }
    return true;
}

bool ActDensityCsv::RemoveEarlier() const
{
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(m_Path), ec);
    return !ec;
}

void ActDensityCsv::ShowWriteFailure() const
{
    MessageLocation location(m_Path);
    location.m_Reason = WriteFailure();
    ShowMessage(MSG_CSV, location);
}
