#pragma once

#include "recalc/NewCallFlow.h"

#include <string>
#include <vector>

struct CalcRecord;

// Where a new bat call's amplitude came from, as the comment lines saved
// above its assignments (BatCall::Save), so that a definition can be traced
// long after it was made: the published level and its distance, or the
// measured Dmax with the detector and its threshold; the weather, the
// absorption at the call's frequency, and the date. record holds the weather
// (elevation or typed pressure, as its radio says), the frequency and, for
// Dmax, the threshold, with the detector named by m_NameDetector at
// m_SensSetting unless that is the None entry (then the threshold was
// typed). amplitude: dB re 1 µPa at 1 cm, as derived. date: as the user
// reads it, e.g. "2026-12-16".
std::vector<std::string> NewCallProvenance(const CalcRecord& record, const NewCallInput& input,
                                           double amplitude, const std::string& date);

// Today's local date as YYYY-MM-DD.
std::string TodayText();
