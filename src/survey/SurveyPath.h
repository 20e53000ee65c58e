#pragma once

#include <string>

// The file-name ending of an activity file; the batch run finds the base
// name of a survey by it.
inline constexpr const char* ACTIVITY_SUFFIX = "_activity.txt";

// Path of the survey file `fileName` in `folder` (a folder text ending with
// the path separator, or empty for the current folder).
//
// The batch run forms survey file names from a lower-cased base name, which
// on Windows finds "Site7_Weather.txt" as well; FindFile finds the same files
// on a file system that tells letter case apart, the exact name first. When
// nothing matches the plain folder + fileName comes back, for the caller to
// fail on or create.
std::string SurveyFilePath(const std::string& folder, const std::string& fileName);
