#include "calc/NewCall.h"
#include "recalc/NewCallFlow.h"
#include "platform/MessageRecorder.h"
#include "recalc/Recalculator.h"
#include "support/TempFolder.h"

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
    void ShowEnabled(const RecalcEnabled&) override {}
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
    const Case cases[] = {
        {40, 20, 98.4, 0, 0, 0.5}, {40, 20, 98.4, 1, 3000, 1}, {1, 100, 86.5, 0, 0, 0.5}};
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
    CalcRecord& r = engine.Record();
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

// The New Bat Call dialog's OK: what the user can mend keeps the dialog open
// (ENTER_AGAIN), weather that gives no absorption ends it (IMPOSSIBLE), and
// an existing definition is replaced only when the user says so.
TEST(NewCall, TheDialogsChecks)
{
    struct Case {
        const char* what;
        double temperature, kHz, dmax; // °C, kHz, m
        const char* name;
        bool answer; // to the replace question
        NewCallCheck result;
        std::vector<std::string> shown, asked;
    };
    const std::string replace = "Replace the existing bat call definition pip45?";
    const Case cases[] = {
        {"new name", 20, 40, 20, "myotis", false, NewCallCheck::READY, {}, {}},
        {"no name", 20, 40, 20, "", false, NewCallCheck::READY, {}, {}},
        {"replace: yes", 20, 40, 20, "pip45", true, NewCallCheck::READY, {}, {replace}},
        {"replace: no", 20, 40, 20, "pip45", false, NewCallCheck::ENTER_AGAIN, {}, {replace}},
        // The loaders find PIP45 in pip45's file: that is the one replaced.
        {"replace in another case", 20, 40, 20, "PIP45", true, NewCallCheck::READY, {}, {replace}},
        {"bad distance first",
         61,
         40,
         0,
         "a/b",
         false,
         NewCallCheck::ENTER_AGAIN,
         {"Dmax must be a distance greater than 0"},
         {}},
        {"bad name before the weather",
         61,
         40,
         20,
         "a/b",
         false,
         NewCallCheck::ENTER_AGAIN,
         {"The name cannot hold the character /"},
         {}},
        {"61 °C",
         61,
         40,
         20,
         "pip45",
         true,
         NewCallCheck::IMPOSSIBLE,
         {"Invalid value calculated for AA"},
         {}},
        // Absorption is defined down to 1 Hz, a bat call file from 1 kHz.
        {"0.5 kHz, saved",
         20,
         0.5,
         20,
         "low",
         false,
         NewCallCheck::ENTER_AGAIN,
         {"A bat call file needs a frequency of at least 1 and below 1000 kHz"},
         {}},
        {"0.5 kHz, not saved", 20, 0.5, 20, "", false, NewCallCheck::READY, {}, {}},
        {"1000 kHz, saved",
         20,
         1000,
         0.01,
         "high",
         false,
         NewCallCheck::ENTER_AGAIN,
         {"A bat call file needs a frequency of at least 1 and below 1000 kHz"},
         {}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write("pip45_batcall.txt", "frequency = 45\r\namplitude = 118\r\n");
        MessageRecorder messages;
        messages.m_Answers = {c.answer};
        CalcRecord r = Window(c.kHz);
        r.m_T = c.temperature;
        r.m_PathDefinitions = folder.Folder();
        double amplitude = 123;
        std::string name = c.name;
        EXPECT_EQ(CheckNewCall(r, c.dmax, name, amplitude), c.result) << c.what;
        const bool replaced = c.result == NewCallCheck::READY && !c.asked.empty();
        EXPECT_EQ(name, replaced ? "pip45" : c.name) << c.what;
        if (c.result == NewCallCheck::READY) {
            double derived = 0;
            ASSERT_TRUE(DeriveNewCall(r, c.dmax, derived)) << c.what;
            EXPECT_EQ(amplitude, derived) << c.what;
        } else {
            EXPECT_EQ(amplitude, 123) << c.what;
        }
        EXPECT_EQ(messages.m_Shown, c.shown) << c.what;
        EXPECT_EQ(messages.m_Asked, c.asked) << c.what;
        // Checking never writes.
        EXPECT_EQ(folder.Read("pip45_batcall.txt"), "frequency = 45\r\namplitude = 118\r\n")
            << c.what;
    }
}
