#include "files/SKtextfile.h"

SKtextfile::SKtextfile() = default;
SKtextfile::~SKtextfile() { Close(); }
bool SKtextfile::OpenRead(const std::string&) { return false; }
bool SKtextfile::Close() { return false; }
bool SKtextfile::ReadRawLine(std::string&) { return false; }
bool SKtextfile::NextLine() { return false; }
void SKtextfile::Reset() {}
void SKtextfile::AddNumber(double) {}
void SKtextfile::AddText(const std::string&) {}
bool SKtextfile::OpenWrite(const std::string&) { return false; }
bool SKtextfile::WriteLine(const std::string&) { return false; }
bool SKtextfile::WriteItems() { return false; }
std::string SKtextfile::FormatNumber(double) const { return {}; }
bool SKtextfile::IsName(const std::string&) { return false; }
bool SKtextfile::IsQuoted(const std::string&) { return false; }
void SKtextfile::Quote(std::string&) {}
void SKtextfile::ClearItems() {}
bool SKtextfile::FillBuffer() { return false; }
