#pragma once

#include <cstddef>
#include <string>

namespace trelvane {

// The files of one survey share a folder and a base name, and end in these:
// the activity file (the batch run finds the base name by it), the weather
// file, the results file and the table beside it.
inline constexpr const char* ACTIVITY_SUFFIX = "_activity.txt";
inline constexpr const char* WEATHER_SUFFIX = "_weather.txt";
inline constexpr const char* RESULTS_SUFFIX = "_actdens.txt";
inline constexpr const char* RESULTS_TABLE_SUFFIX = "_actdens.csv";

// Activity densities are counts per this volume of air, in m³, and say so
// in these words wherever they are shown.
inline constexpr double DENSITY_VOLUME = 1000000;
inline constexpr const char* DENSITY_UNIT = "per million m³";

// What a name that is not an activity file's should have been.
inline constexpr const char* MSG_ACTIVITY_NAME_EXPECTED =
    "an activity file's name ends in _activity.txt";

} // namespace trelvane

// The length of the base name of an activity file's name (without folder):
// the name less ACTIVITY_SUFFIX at its end, in any letter case; npos when
// the name does not end in it.
std::size_t ActivityBaseLength(const std::string& name);

// Path of the survey file `base` + `suffix` ("_weather.txt") in `folder` (a
// folder text ending with the path separator, or empty for the current
// folder).
//
// The batch run forms the survey file names from the base name of the
// activity file the user chose, which on Windows finds "Site7_Weather.txt"
// as well. To find the same files on a file system that tells letter case
// apart, the first of these that exists is taken:
//   1. the name exactly;
//   2. the base in exactly these letters, the suffix in any case;
//   3. the name in lower case;
//   4. the name in any case of ASCII letters.
// Several names in one step: the first in byte order, so the choice is
// repeatable. Steps 1 and 2 make the file chosen the file read, and its
// letters come first for the files beside it; steps 3 and 4 are how the
// files were found before, from a lower-cased base. When nothing matches,
// folder + the name in lower case comes back, for the caller to fail on or
// create, as before.
std::string SurveyFilePath(const std::string& folder, const std::string& base,
                           const std::string& suffix);
