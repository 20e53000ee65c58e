#pragma once

#include "time/SKT64.h"

#include <string>

// A survey period as messages name it: "2023/06/14 21:30 to 22:00", the
// start's date and both times of day, and the end's date as well when the
// period runs past midnight ("2023/06/14 23:50 to 2023/06/15 00:20"). The
// dates are the real calendar dates, as the periods read from the activity
// file hold them.
std::string PeriodText(SKT64 start, SKT64 end);
