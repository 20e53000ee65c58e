#include "calc/NewCall.h"
#include "calc/Recalculator.h"
#include "platform/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The main window's values for the derivation: 20 °C, 50 %, threshold 6 dB.
CalcRecord Window(double kHz)
{
    CalcRecord r;
    r.m_T = 20;
    r.m_RH = 50;
    r.m_Elev = 0;
    r.m_UseP = 0;
    r.m_P = 1;
    r.m_F = kHz;
    r.m_Tdet = 6;
    return r;
}

class SilentView final : public RecalcView {
public:
    bool ReadControls(CalcRecord&) override { return true; }
    void ShowRecord(const CalcRecord&) override {}
    void EnableControl(int, bool) override {}
    void Redraw() override {}
};

} // namespace

TEST(NewCall, AmplitudeFromAMeasuredDistance)
{
    // The radio decides whether the elevation or the typed pressure counts;
    // the other value must be ignored.
    struct Case {
        double kHz, dmax, amplitude; // kHz, m, dB to the digit given
        int useP;
        double elevation, pressure; // m, atm
    };
    const Case cases[] = {{40, 20, 98.4, 0, 0, 0.5}, {40, 20, 98.4, 1, 3000, 1}, {1, 100, 86.5, 0, 0, 0.5}};
    for (const Case& c : cases) {
        MessageRecorder messages;
        CalcRecord r = Window(c.kHz);
        r.m_UseP = c.useP;
        r.m_Elev = c.elevation;
        r.m_P = c.pressure;
        double amplitude = 0;
        ASSERT_TRUE(DeriveNewCall(r, c.dmax, amplitude));
        EXPECT_NEAR(amplitude, c.amplitude, 0.05) << c.kHz;
        EXPECT_TRUE(messages.m_Shown.empty());
    }
    // Below 1 cm the call is under the threshold; nothing special happens.
    EXPECT_LT(NewCallAmplitude(0.005, 6, 1.3), 6);
    EXPECT_EQ(NewCallAmplitude(0.01, 6, 1.3), 6);
}

TEST(NewCall, TheDerivedAmplitudeReachesTheMeasuredDistance)
{
    CalcRecord w = Window(40);
    double amplitude = 0;
    ASSERT_TRUE(DeriveNewCall(w, 20, amplitude));

    // The window takes it as its own call and recalculates.
    SilentView view;
    Recalculator engine(view);
    CalcRecord& r = engine.m_Record;
    r = w;
    r.m_Abat = amplitude;
    r.m_Diam = 34;
    engine.Recalculate();
    EXPECT_EQ(r.m_DmaxText, "Dmax = 20.0 (m)");
    EXPECT_GE(r.m_ZoneDmax, 20);
    EXPECT_LT(r.m_ZoneDmax, 20.001);
}

TEST(NewCall, RefusesWhatGivesNoAmplitude)
{
    struct Case {
        const char* what;
        double temperature, threshold, dmax; // °C, dB, m
        const char* message;
    };
    const Case cases[] = {
        {"61 °C", 61, 6, 20, "Invalid value calculated for AA"},
        {"no distance", 20, 6, 0, "Dmax must be a distance greater than 0"},
        {"negative distance", 20, 6, -3, "Dmax must be a distance greater than 0"},
        {"distance not a number", 20, 6, std::nan(""), "Dmax must be a distance greater than 0"},
        {"endless distance", 20, 6, INFINITY, "Dmax must be a distance greater than 0"},
        // 1.32 dB/m over 1.7e308 m overflows.
        {"absorption beyond any number", 20, 6, 1.7e308, "Invalid value calculated for amplitude"},
        {"threshold not a number", 20, std::nan(""), 20, "Invalid value calculated for amplitude"},
        // Bat call definitions hold -500 .. 500 dB; 400 m at 1.32 dB/m gives 626 dB.
        {"amplitude above 500 dB", 20, 6, 400, "Invalid value calculated for amplitude"},
        {"amplitude below -500 dB", 20, -600, 1, "Invalid value calculated for amplitude"},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        CalcRecord r = Window(40);
        r.m_T = c.temperature;
        r.m_Tdet = c.threshold;
        double amplitude = 123;
        EXPECT_FALSE(DeriveNewCall(r, c.dmax, amplitude)) << c.what;
        EXPECT_EQ(amplitude, 123) << c.what;
        EXPECT_EQ(messages.m_Shown, std::vector<std::string>{c.message}) << c.what;
    }
}
