#include "recalc/CalcRecord.h"

#include <gtest/gtest.h>

// The window relies on these starting values: no pressure radio chosen
// (m_UseP -1) until the settings are loaded, no zone, and room for a whole
// theoretical outline in every zone array.
TEST(CalcRecord, StartsEmptyWithNoChoiceMade)
{
    const CalcRecord r;
    EXPECT_EQ(r.m_UseP, -1);
    for (double v :
         {r.m_T, r.m_RH, r.m_Elev, r.m_P, r.m_F, r.m_Abat, r.m_SensSetting, r.m_Tdet, r.m_Diam,
          r.m_Vs, r.m_W, r.m_AA, r.m_Se, r.m_ZoneDmax, r.m_ZoneVolume, r.m_PlotScale})
        EXPECT_EQ(v, 0);
    for (int v : {r.m_UsePolar, r.m_UseCall, r.m_UseDet, r.m_ZoneValid, r.m_ZoneFromDetector,
                  r.m_ZoneCount})
        EXPECT_EQ(v, 0);
    for (const std::string* s :
         {&r.m_NameCall, &r.m_NameDetector, &r.m_PathDefinitions, &r.m_PathData, &r.m_RunFilePath,
          &r.m_DmaxText, &r.m_VolText, &r.m_ZoneText, &r.m_HeightText})
        EXPECT_TRUE(s->empty());
    for (const std::vector<double>* zone :
         {&r.m_ZoneAngle, &r.m_ZoneDistance, &r.m_ZoneLateral, &r.m_ZoneForward}) {
        EXPECT_TRUE(zone->empty());
        EXPECT_GE(zone->capacity(), 362u);
    }
}
