/*
 * Builds a period's text by comparing day-floored copies of its two ends, while the originals keep
 * their times.
 */
#include "survey/PeriodText.h"

std::string PeriodText(SKT64 start, SKT64 end)
{
    SKT64 startDay = start;
    SKT64 endDay = end;
    startDay.FloorToDay();
    endDay.FloorToDay();
    const char* endPattern = startDay.Equals(endDay.m_Value) ? "hh:mm" : "YYYY/MM/DD hh:mm";
    return start.Format("YYYY/MM/DD hh:mm") + " to " + end.Format(endPattern);
}
