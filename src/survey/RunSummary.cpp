#include "survey/RunSummary.h"

#include "platform/CNumeric.h"

namespace {

std::string Count(long long n, const char* one, const char* many)
{
    return FormatC("%lld %s", n, n == 1 ? one : many);
}

std::string PeriodsAndNights(const RunSummary& s)
{
    return Count(s.Periods(), "period", "periods") + " over " +
           Count(s.Nights(), "night", "nights");
}

// ", 2 warnings", or nothing when the checks warned of nothing.
std::string Warnings(const RunSummary& s)
{
    return s.Warnings() > 0 ? ", " + Count(s.Warnings(), "warning", "warnings") : std::string();
}

} // namespace

std::string RunSummaryText(const RunSummary& s)
{
    switch (s.GetOutcome()) {
    case RunSummary::COMPLETED:
        // A run stops at the first period it cannot calculate, so a
        // completed one has none to count.
        return "Wrote " + s.Output() + ": " + PeriodsAndNights(s) +
               (s.NotCalculated() > 0
                    ? ", " + Count(s.NotCalculated(), "period", "periods") + " not calculated"
                    : std::string()) +
               Warnings(s);
    case RunSummary::STOPPED:
        return "Run stopped: " + s.Output() + " holds " + PeriodsAndNights(s) +
               ", ending with why the run stopped" + Warnings(s);
    case RunSummary::CANCELLED:
        return "Run cancelled: " + s.Output() + " was not changed";
    case RunSummary::NOT_RUN:
    case RunSummary::FAILED:
        break;
    }
    return std::string();
}
