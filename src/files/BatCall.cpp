#include "files/BatCall.h"

BatCall::BatCall() = default;
BatCall::~BatCall() = default;
bool BatCall::Load(const std::string&, const std::string&) { return false; }
bool BatCall::Save(const std::string&, const std::string&, double, double) { return false; }
bool BatCall::Fail(const std::string&) { return false; }
