#include "files/Detector.h"

Detector::Detector() = default;
Detector::~Detector() = default;
bool Detector::Load(const std::string&, const std::string&, double, double) { return false; }
bool Detector::GetDirection(int, double&, double&) const { return false; }
