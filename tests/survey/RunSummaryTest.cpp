#include "survey/RunSummary.h"

#include <gtest/gtest.h>

// The line the window shows after a Run, one case per outcome, the
// singular forms and the warnings' count. A period that cannot be calculated
// stops the run, so a completed run says "0 periods not calculated".
TEST(RunSummary, TextPerOutcome)
{
    struct Case {
        RunSummary::Outcome outcome;
        long long periods, nights, notCalculated, warnings;
        const char* text;
    };
    const Case cases[] = {
        {RunSummary::COMPLETED, 13, 2, 0, 0, "Wrote /s/m_actdens.txt: 13 periods over 2 nights"},
        {RunSummary::COMPLETED, 1, 1, 0, 1,
         "Wrote /s/m_actdens.txt: 1 period over 1 night, 1 warning"},
        {RunSummary::COMPLETED, 13, 2, 0, 2,
         "Wrote /s/m_actdens.txt: 13 periods over 2 nights, 2 warnings"},
        {RunSummary::COMPLETED, 1, 1, 1, 0,
         "Wrote /s/m_actdens.txt: 1 period over 1 night, 1 period not calculated"},
        {RunSummary::STOPPED, 1, 1, 0, 3,
         "Run stopped: /s/m_actdens.txt holds 1 period over 1 night, ending with why the run "
         "stopped, 3 warnings"},
        {RunSummary::STOPPED, 4, 1, 0, 0,
         "Run stopped: /s/m_actdens.txt holds 4 periods over 1 night, ending with why the run "
         "stopped"},
        {RunSummary::CANCELLED, 40, 3, 0, 0, "Run cancelled: /s/m_actdens.txt was not changed"},
        {RunSummary::FAILED, 0, 0, 0, 0, ""},
        {RunSummary::NOT_RUN, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const RunSummary summary(c.outcome, "/s/m_actdens.txt", c.periods, c.nights,
                                 c.notCalculated, c.warnings);
        EXPECT_EQ(RunSummaryText(summary), c.text);
    }
}
