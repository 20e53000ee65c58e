#include "survey/Weather.h"

#include "files/ReaderMessages.h"
#include "platform/Messages.h"
#include "survey/SurveyPath.h"

namespace {

const char* const WEATHER_SUFFIX = "_weather.txt";
const char* const FILE_KIND = "Weather File"; // as messages name it
const char* const MSG_CANNOT_PARSE = "Cannot parse data";

} // namespace

bool Weather::Open(const std::string& folder, const std::string& name)
{
    m_Name = name;
    m_Folder = folder;
    m_Path = SurveyFilePath(folder, name + WEATHER_SUFFIX);
    if (!OpenRead(m_Path)) {
        ShowMessage("Cannot open Weather File");
        return false;
    }
    m_Time = 0;
    m_PrevTime = 0;
    m_Temperature = m_Humidity = m_PrevTemperature = m_PrevHumidity = 0;

    // m_Time is 0 here, so this also refuses a stamp Parse rejected.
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
            if (m_SyntaxError)
                ShowMessage(SyntaxErrorMessage(FILE_KIND, m_LineNumber));
            else if (endMessage)
                ShowMessage(endMessage);
            Close();
            return false;
        }
    } while (m_Kind != LINE_DATA);
    if (!HasRecordShape()) {
        ShowMessage(MSG_INVALID_LINE);
        Close();
        return false;
    }
    if (!ParseRecord()) {
        ShowMessage(MSG_CANNOT_PARSE);
        Close();
        return false;
    }
    return true;
}

bool Weather::ParseRecord()
{
    if (m_ItemCount < 4)
        return false;
    SKT64 stamp;
    stamp.Parse(m_Texts[0] + " " + m_Texts[1]);
    if (stamp.IsNotAfter(m_Time))
        return false;
    m_PrevTime = m_Time;
    m_PrevTemperature = m_Temperature;
    m_PrevHumidity = m_Humidity;
    m_Time = stamp;
    m_Temperature = m_Numbers[2];
    m_Humidity = m_Numbers[3];
    return true;
}

bool Weather::HasRecordShape() const
{
    return m_ItemCount == 4 && m_NumberCount == 2 && m_TextCount == 2;
}

double Weather::Interpolate(SKT64 instant, double previous, double newest) const
{
    const double f = instant.Difference(m_PrevTime).AsDouble() / m_Time.Difference(m_PrevTime).AsDouble();
    return previous + (newest - previous) * f;
}

bool Weather::GetPeriodMeans(SKT64 start, SKT64 end, double& temperature, double& humidity)
{
    if (start.IsBefore(m_PrevTime)) {
        ShowMessage("Period starts too early");
        return false;
    }
    if (end.IsNotAfter(start)) {
        ShowMessage("End before start");
        return false;
    }
    // Sums of value x duration (°C us, % us) and of the durations (us).
    double sumT = 0;
    double sumRH = 0;
    double sumW = 0;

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
        sumT += (t1 + t0) * 0.5 * w;
        sumRH += (rh1 + rh0) * 0.5 * w;
        sumW += w;

        if (!m_Time.IsBefore(end))
            break;
        if (!NextRecord()) {
            ShowMessage("Incomplete - weather ends before activity");
            return false;
        }
    }
    temperature = sumT / sumW;
    humidity = sumRH / sumW;
    return true;
}
