#include "files/FileStamp.h"

FileStamp StampOf(const std::string&) { return {}; }
bool ReplaceFile(const std::string&, const std::string&) { return false; }
void RemoveFile(const std::string&) {}
bool IsPlainDefinitionName(const std::string&) { return false; }
