/*
 * Groups a survey's periods into nights and describes the survey in one line of text. NightOf
 * dates a period by its evening, GroupByNight collects the periods under those dates and works out
 * each night's mean, and SurveySummary averages those means. SurveySummary takes its night count
 * from one argument and its period count from the other, so both must come from the same results.
 */
#include "survey/SurveyNights.h"

#include "survey/ActDensityCsv.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const double MICROSECONDS_PER_HOUR = 3600.0 * 1000000.0;

// Hours run on past midnight: 00:20 on the day after the night's date gives 24.33, so times keep
// rising across the date change.
double HoursAfter(SKT64 t, SKT64 night)
{
    return (t.AsDouble() - night.AsDouble()) / MICROSECONDS_PER_HOUR;
}

} // namespace

SKT64 NightOf(SKT64 start)
{
    SKT64 night = start;
    night.FloorToDay();
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t microsecond;
    start.GetTimeOfDay(hour, minute, second, microsecond);
    // Only the start decides: 00:20 on 15 June belongs to 14 June, while 12:00 exactly stays on
    // its own day.
    if (hour < 12) {
        SKT64 day;
        day.SetSpan(SKT64::SPAN_DAYS, -1);
        night.Add(day);
    }
    return night;
}

std::vector<SurveyNight> GroupByNight(const SurveyResults& results)
{
    const std::vector<ResultsPeriod>& periods = results.m_Periods;
    // The nights and their sizes first, so that each night's points take
    // the memory they need and nothing is copied: a ten-year survey holds
    // half a million periods.
    std::vector<int64_t> nightOf(periods.size());
    std::map<int64_t, std::size_t> nightIndex; // night -> its period count, then its place
    for (std::size_t i = 0; i < periods.size(); ++i) {
        nightOf[i] = NightOf(periods[i].m_Start).m_Value;
        ++nightIndex[nightOf[i]];
    }
    std::vector<SurveyNight> nights(nightIndex.size());
    std::size_t place = 0;
    // The map is walked in date order, so the nights come out ascending even when the periods do
    // not.
    for (auto& [date, index] : nightIndex) {
        nights[place].m_Date = SKT64(date);
        nights[place].m_Points.reserve(index);
        // The count has served its purpose in reserve and gives way to the night's index, which
        // the next pass looks up.
        index = place++;
    }
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const ResultsPeriod& period = periods[i];
        SurveyNight& night = nights[nightIndex[nightOf[i]]];
        NightPoint point;
        point.m_Period = i;
        point.m_From = HoursAfter(period.m_Start, night.m_Date);
        point.m_To = HoursAfter(period.m_End, night.m_Date);
        point.m_Middle = (point.m_From + point.m_To) / 2;
        point.m_Hours = point.m_To - point.m_From;
        // A period that was not calculated still gets a point with its times, but no figures.
        if (period.m_Calculated) {
            point.m_Density = period.m_Density;
            point.m_Volume = period.m_Volume;
            point.m_DensityLow = period.m_Figures.m_Low;
            point.m_DensityHigh = period.m_Figures.m_High;
        }
        night.m_Points.push_back(point);
    }
    for (SurveyNight& night : nights) {
        double densities = 0;
        double hours = 0;
        for (const NightPoint& point : night.m_Points) {
            // Skips the hours along with the density, so a gap does not pull the mean down.
            if (std::isnan(point.m_Density))
                continue;
            densities += point.m_Density;
            hours += point.m_Hours;
            ++night.m_Calculated;
        }
        // Dividing the sums weights periods by length: densities 2 over 0.5 h and 1 over 1 h give
        // 3 / 1.5 = 2, not the 2.5 of averaging their rates 4 and 1.
        if (night.m_Calculated > 0 && hours > 0)
            night.m_MeanDensityPerHour = densities / hours;
    }
    return nights;
}

std::string SurveySummary(const SurveyResults& results, const std::vector<SurveyNight>& nights)
{
    std::string text = results.m_Name;
    text += ": detector " + (results.m_Detector.empty() ? std::string("?") : results.m_Detector);
    if (!std::isnan(results.m_Setting))
        text += " at setting " + ActDensityCsv::Number(results.m_Setting);
    text += ", call " + (results.m_BatCall.empty() ? std::string("?") : results.m_BatCall);
    text += ", shape " + (results.m_Shape.empty() ? std::string("?") : results.m_Shape);

    std::size_t gaps = 0;
    double total = 0;
    // A single unknown count drops the total from the text, as a partial sum would pass for the
    // whole.
    bool counted = !results.m_Periods.empty();
    for (const ResultsPeriod& period : results.m_Periods) {
        if (!period.m_Calculated)
            ++gaps;
        if (std::isnan(period.m_Count))
            counted = false;
        else
            total += period.m_Count;
    }
    const std::size_t periods = results.m_Periods.size();
    text += "; " + std::to_string(nights.size()) + (nights.size() == 1 ? " night, " : " nights, ");
    text += std::to_string(periods) + (periods == 1 ? " period" : " periods");
    if (gaps > 0)
        text += " (" + std::to_string(gaps) + " not calculated)";
    if (counted)
        text += ", total count " + ActDensityCsv::Number(total);

    double sum = 0;
    int withMean = 0;
    for (const SurveyNight& night : nights) {
        if (std::isnan(night.m_MeanDensityPerHour))
            continue;
        // Nights weigh the same however many periods they hold: means 2 and 4 give 3.
        sum += night.m_MeanDensityPerHour;
        ++withMean;
    }
    if (withMean > 0)
        text += ", mean density " + PlainNumber(sum / withMean) +
                " per million m³ per hour (each night's periods weighted by their length, "
                "the nights averaged alike)";
    return text;
}
