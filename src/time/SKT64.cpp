#include "time/SKT64.h"

SKT64::SKT64(int unit, int32_t count) : m_Value(0) { SetSpan(unit, count); }
SKT64& SKT64::operator=(int64_t microseconds) { m_Value = microseconds; return *this; }
void SKT64::SetSpan(int, int32_t) {}
void SKT64::SetDate(int32_t, int32_t, int32_t) { m_Value = INVALID_TIME; }
SKT64 SKT64::Difference(const SKT64& other) const { return SKT64(m_Value - other.m_Value); }
SKT64& SKT64::Add(const SKT64& other) { m_Value += other.m_Value; return *this; }
bool SKT64::GetTimeOfDay(int32_t& h, int32_t& m, int32_t& s, int32_t& u) const { h = m = s = u = 0; return true; }
bool SKT64::GetDate(int32_t& y, int32_t& m, int32_t& d) const { y = m = d = INT32_MIN; return false; }
bool SKT64::GetParts(int32_t& y, int32_t& mo, int32_t& d, int32_t& h, int32_t& mi, int32_t& s, int32_t& u) const
{ GetTimeOfDay(h, mi, s, u); return GetDate(y, mo, d); }
int32_t SKT64::GetDayNumber() const { return 0; }
int32_t SKT64::GetDayOfWeek() const { return 5; }
double SKT64::GetJulianDate() const { return 0.0; }
void SKT64::FloorToDay() {}
SKT64& SKT64::Parse(const std::string&) { m_Value = 0; return *this; }
std::string SKT64::Format(const std::string&) const { return std::string(); }
std::string SKT64::FormatToken(char, int, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool) const { return std::string(); }
