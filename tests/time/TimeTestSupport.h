#pragma once

#include "time/SKT64.h"

#include <cstdint>

// The value SetDate gives for a date, INVALID_TIME included.
inline int64_t DateValue(int32_t year, int32_t month, int32_t day)
{
    SKT64 t;
    t.SetDate(year, month, day);
    return t.m_Value;
}
