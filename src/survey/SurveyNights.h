#pragma once

#include "survey/SurveyResults.h"
#include "time/SKT64.h"

#include <cstddef>
#include <string>
#include <vector>

// A survey's periods night by night, for comparing the nights on one axis
// of the time of night. A period belongs to the night of the evening it
// starts on, or, when it starts before noon, to the night of the evening
// before: 00:15 on 15 June is in the night of 14 June.

struct NightPoint {
    std::size_t m_Period = 0; // index into SurveyResults::m_Periods
    // Hours after the midnight that begins the night's date, so the night
    // runs on past 24: 21.75 for 21:45, 24.25 for 00:15 the next morning.
    double m_From = 0;
    double m_To = 0;
    double m_Middle = 0;
    double m_Density = trelvane::NO_VALUE; // activity per 1 000 000 m³; NO_VALUE: a gap
    double m_Hours = trelvane::NO_VALUE;   // the period's length
    // The level band's edges (DensityBand), per 1 000 000 m³; NO_VALUE when
    // not known, and the upper edge infinite when unbounded.
    double m_DensityLow = trelvane::NO_VALUE;
    double m_DensityHigh = trelvane::NO_VALUE;
    double m_Volume = trelvane::NO_VALUE; // m³; NO_VALUE: a gap
};

struct SurveyNight {
    SKT64 m_Date;                     // 00:00 of the evening's date
    std::vector<NightPoint> m_Points; // in the order of the file
    int m_Calculated = 0;             // periods with a density
    // The night's density per hour (per 1 000 000 m³ per hour): the mean
    // of its periods' densities per hour, each weighted by the period's
    // length, which is the sum of the densities over the sum of the hours.
    // Periods of unequal length then count as the time they sampled.
    double m_MeanDensityPerHour = trelvane::NO_VALUE;
};

// The nights in order of their dates.
std::vector<SurveyNight> GroupByNight(const SurveyResults& results);

// The night a period starting at `start` belongs to: 00:00 of its evening.
SKT64 NightOf(SKT64 start);

// One line about the survey: its name, detector and setting, call, shape,
// nights, periods (and how many could not be calculated), the total count
// when it is known and the mean density per hour (each night's
// m_MeanDensityPerHour, the nights then averaged alike), saying which mean
// it is.
std::string SurveySummary(const SurveyResults& results, const std::vector<SurveyNight>& nights);
