#include "calc/LevelConversion.h"
#include "calc/SKcalc.h"
#include "platform/MessageRecorder.h"
#include "recalc/CalcRecord.h"
#include "recalc/NewCallFlow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trelvane;

// Published levels against sums done by hand, at 20 °C, 50 % RH and 1 atm,
// where the absorption is 0.5242 dB/m at 20 kHz and 1.3182 dB/m at 40 kHz
// (ISO 9613-1; 40 kHz also in SKcalcTest):
//   120 dB SPL at 10 cm: 120 + 26.0206 + 20 log10(10)  + 0.09 a
//   100 dB SPL at 1 m:   100 + 26.0206 + 20 log10(100) + 0.99 a
TEST(LevelConversion, PublishedLevelsAgainstHandSums)
{
    struct Case {
        double kHz, level, distance, amplitude; // kHz, dB SPL, m, dB re 1 µPa at 1 cm
    };
    const Case cases[] = {
        {20, 120, 0.1, 120 + 26.0206 + 20 + 0.09 * 0.5242}, // 166.0678
        {20, 100, 1.0, 100 + 26.0206 + 40 + 0.99 * 0.5242}, // 166.5395
        {40, 120, 0.1, 120 + 26.0206 + 20 + 0.09 * 1.3182}, // 166.1392
        {40, 100, 1.0, 100 + 26.0206 + 40 + 0.99 * 1.3182}, // 167.3256
    };
    const SKcalc calc;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kHz) + " kHz at " + std::to_string(c.distance) + " m");
        const double absorption = calc.AtmosphericAbsorption(1, 20, 50, c.kHz * 1000);
        // The hand sums carry four decimals.
        EXPECT_NEAR(PublishedLevelAmplitude(c.level, c.distance, absorption), c.amplitude, 2e-4);

        // The same through the New Bat Call derivation on the window's record.
        CalcRecord r;
        r.m_T = 20;
        r.m_RH = 50;
        r.m_UseP = 0;
        r.m_Elev = 0;
        r.m_F = c.kHz;
        r.m_Tdet = 200; // plays no part
        double amplitude = 0;
        MessageRecorder messages;
        ASSERT_TRUE(DeriveNewCall(r, NewCallInput::FromLevel(c.level, c.distance), amplitude));
        EXPECT_NEAR(amplitude, c.amplitude, 2e-4);
        EXPECT_TRUE(messages.m_Shown.empty());
    }
    // Without absorption, 10 cm adds exactly 20 dB of spreading and 1 m 40 dB.
    EXPECT_DOUBLE_EQ(PublishedLevelAmplitude(120, 0.1, 0), 120 + SPL_TO_MICROPASCAL_DB + 20);
    EXPECT_DOUBLE_EQ(PublishedLevelAmplitude(100, 1, 0), 100 + SPL_TO_MICROPASCAL_DB + 40);
}

TEST(LevelConversion, RefusesWhatGivesNoAmplitude)
{
    CalcRecord r;
    r.m_T = 20;
    r.m_RH = 50;
    r.m_UseP = 0;
    r.m_F = 40;
    struct Case {
        double level, distance, temperature;
        std::string message;
    };
    const Case cases[] = {
        {120, 0, 20, "The distance of a published level must be greater than 0"},
        {120, -0.1, 20, "The distance of a published level must be greater than 0"},
        {120, 0.1, 61, "Invalid value calculated for AA"},
        {600, 0.1, 20, "Invalid value calculated for amplitude"},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        r.m_T = c.temperature;
        double amplitude = -1;
        EXPECT_FALSE(DeriveNewCall(r, NewCallInput::FromLevel(c.level, c.distance), amplitude));
        EXPECT_EQ(amplitude, -1);
        EXPECT_EQ(messages.m_Shown, std::vector<std::string>{c.message});
    }
}
