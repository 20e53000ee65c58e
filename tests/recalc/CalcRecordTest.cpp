#include "recalc/CalcRecord.h"

#include <gtest/gtest.h>

// Before the settings are loaded and the first recalculation has run, the
// window shows a record as it starts: neither pressure radio button checked
// (the exchange checks one only for 0 or 1), no outline to draw and no result
// text to show.
TEST(CalcRecord, StartsWithNoPressureChoiceNoZoneAndNoResultTexts)
{
    const CalcRecord r;
    EXPECT_NE(r.m_UseP, 0);
    EXPECT_NE(r.m_UseP, 1);
    EXPECT_EQ(r.m_ZoneValid, 0);
    EXPECT_EQ(r.m_ZoneCount, 0);
    for (const std::vector<double>* zone :
         {&r.m_ZoneAngle, &r.m_ZoneDistance, &r.m_ZoneLateral, &r.m_ZoneForward})
        EXPECT_TRUE(zone->empty());
    for (const std::string* text : {&r.m_DmaxText, &r.m_VolText, &r.m_ZoneText, &r.m_HeightText})
        EXPECT_TRUE(text->empty());
}

// Recalculating as the user types must not allocate: a record takes a whole
// outline, theoretical or from a detector's table of as many directions,
// into the arrays it started with, again and again.
TEST(CalcRecord, TakesAWholeOutlineWithoutMovingItsArrays)
{
    CalcRecord r;
    std::vector<double>* const zone[] = {&r.m_ZoneAngle, &r.m_ZoneDistance, &r.m_ZoneLateral,
                                         &r.m_ZoneForward};
    const double* const before[] = {zone[0]->data(), zone[1]->data(), zone[2]->data(),
                                    zone[3]->data()};
    for (int recalculation = 0; recalculation < 3; ++recalculation) {
        for (std::vector<double>* array : zone) {
            array->clear();
            for (int point = 0; point < 2 * 181; ++point)
                array->push_back(point);
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(zone[i]->data(), before[i])
                << "array " << i << ", recalculation " << recalculation;
    }
}
