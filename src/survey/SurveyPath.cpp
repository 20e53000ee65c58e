#include "survey/SurveyPath.h"

#include "files/FindFile.h"

std::string SurveyFilePath(const std::string& folder, const std::string& fileName)
{
    return FindFile(folder, fileName);
}
