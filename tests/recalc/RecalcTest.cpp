#include "calc/ZoneTestFiles.h"
#include "platform/Messages.h"
#include "recalc/Recalculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace trelvane;

namespace {

// Stands in for the main window: its "controls" are a copy of the bound
// fields, exchanged in the window's order; it keeps the last enabled state
// shown, and records every exchange, redraw and message, in order.
class FakeWindow final : public RecalcView, public MessageHandler {
public:
    // Installing the handler hands back the one in force before, and the destructor restores it,
    // so messages of later tests do not reach a destroyed window. Nested handlers must therefore
    // be removed in the reverse order of their installation.
    FakeWindow() : m_Previous(SetMessageHandler(this)) {}
    ~FakeWindow() override { SetMessageHandler(m_Previous); }

    // Fields are copied one by one into the live record, and a box without a number ends the
    // copying at once. What was read before it stays changed; the later boxes and the radios keep
    // the record's old values.
    bool ReadControls(CalcRecord& r) override
    {
        m_Events.push_back("read");
        for (double CalcRecord::*field : NUMBER_BOXES) {
            if (field == m_NotANumber)
                return false;
            // Reading copies inputs but no result texts, so a text set by hand in the boxes never
            // reaches the record.
            r.*field = m_Controls.*field;
        }
        // The radios come after all the number boxes, so a failed number also leaves these two as
        // they were.
        r.m_UsePolar = m_Controls.m_UsePolar;
        r.m_UseP = m_Controls.m_UseP;
        return true;
    }
    void ShowRecord(const CalcRecord& r) override
    {
        // Logged before the copy, so the position of "show" relative to a message tells whether
        // the boxes were refreshed before or after it.
        m_Events.push_back("show");
        for (double CalcRecord::*field : NUMBER_BOXES)
            m_Controls.*field = r.*field;
        m_Controls.m_UsePolar = r.m_UsePolar;
        m_Controls.m_UseP = r.m_UseP;
        // The texts travel one way, from record to boxes. Tests that look at the boxes' texts thus
        // prove that the result was shown and not merely calculated.
        m_Controls.m_DmaxText = r.m_DmaxText;
        m_Controls.m_VolText = r.m_VolText;
        m_Controls.m_ZoneText = r.m_ZoneText;
        m_Controls.m_HeightText = r.m_HeightText;
    }
    // Leaves no trace in the event list, so exact comparisons of that list say nothing about
    // enabled states.
    void ShowEnabled(const RecalcEnabled& enabled) override { m_Enabled = enabled; }
    void Redraw() override { m_Events.push_back("redraw"); }

    void Show(const std::string& text) override
    {
        m_Events.push_back("message: " + text);
        m_Shown.push_back(text);
        // The snapshot is taken while the message is up, so a test can tell values shown before it
        // from resets shown after it.
        m_ControlsAtMessage = m_Controls;
    }
    bool AskYesNo(const std::string& text) override
    {
        // A question is recorded like a plain message and answered with no. An unexpected question
        // therefore breaks the tests that expect no message at all.
        Show(text);
        return false;
    }

    // Taking a pointer to member lets the tests pass whole lists of inputs to one checking loop.
    bool Enabled(bool RecalcEnabled::*which) const { return m_Enabled.*which; }

    // The number boxes in the order the window's data exchange takes them.
    static inline const std::vector<double CalcRecord::*> NUMBER_BOXES = {
        &CalcRecord::m_AA,         &CalcRecord::m_F,    &CalcRecord::m_P,    &CalcRecord::m_RH,
        &CalcRecord::m_Se,         &CalcRecord::m_Tdet, &CalcRecord::m_Abat, &CalcRecord::m_T,
        &CalcRecord::m_Vs,         &CalcRecord::m_Diam, &CalcRecord::m_Elev, &CalcRecord::m_W,
        &CalcRecord::m_SensSetting};

    CalcRecord m_Controls;                      // what the boxes hold
    double CalcRecord::*m_NotANumber = nullptr; // a box whose text reads as no number
    RecalcEnabled m_Enabled;                    // as a window opens: everything enabled
    // Holds "read", "show", "redraw" and "message: " followed by the text, in the order they
    // happened.
    std::vector<std::string> m_Events;
    // The bare message texts without the prefix, for comparing whole lists.
    std::vector<std::string> m_Shown;
    CalcRecord m_ControlsAtMessage; // what the boxes held when the last message came

private:
    MessageHandler* m_Previous;
};

const SKcalc CALC;

// The inputs and results the recalculation turns on and off.
using E = RecalcEnabled;

} // namespace

// The window as a first start opens it: the default settings, the None entry
// in both lists, definitions in a private folder.
class Recalc : public testing::Test {
protected:
    // Uses the same reset as the looping tests, so a single test and each loop case start from the
    // same state.
    void SetUp() override { Reset(); }

    // Back to a freshly opened first start, for tests that loop over cases.
    void Reset()
    {
        // Clears the fake's boxes and logs, but not the snapshot of the last message, which the
        // next message overwrites. The engine object and the definition files also survive, so a
        // test can write its files once before its loop.
        m_Window.m_Controls = CalcRecord();
        m_Window.m_NotANumber = nullptr;
        m_Window.m_Enabled = RecalcEnabled();
        m_Window.m_Events.clear();
        m_Window.m_Shown.clear();
        // The order matters: assigning a fresh record discards everything in it, so the first
        // start values and then the folder path must be set again afterwards.
        m_Engine.Record() = CalcRecord();
        SetFirstStartValues(m_Engine.Record());
        m_Engine.Record().m_PathDefinitions = m_Folder.Folder();
    }

    // Opens the window: own values into the shown fields, fields into the
    // boxes, then the first recalculation.
    void Open()
    {
        // The own values must be in the record before it is shown, and the boxes filled before the
        // recalculation, because that begins by reading them. Without the middle step the fake's
        // blank boxes would replace the prepared record.
        m_Engine.TakeOwnValues();
        m_Window.ShowRecord(m_Engine.Record());
        m_Engine.RecalcAndRedraw();
    }

    using Input = bool RecalcEnabled::*;
    void ExpectEnabled(std::initializer_list<Input> on, std::initializer_list<Input> off,
                       const std::string& what)
    {
        // Numbers the entries of each list from 0, because a pointer to member has no name to
        // print. A failure naming input 2 means the third in that call's list.
        int n = 0;
        for (Input which : on)
            EXPECT_TRUE(m_Window.Enabled(which)) << what << ": enabled input " << n++ << " is not";
        n = 0;
        for (Input which : off)
            EXPECT_FALSE(m_Window.Enabled(which))
                << what << ": disabled input " << n++ << " is not";
    }

    CalcRecord& Record() { return m_Engine.Record(); }

    DefinitionFolder m_Folder;
    // Declared before the engine, so the window exists when the engine is built with it and
    // outlives it on destruction.
    FakeWindow m_Window;
    Recalculator m_Engine{m_Window};
};

TEST_F(Recalc, FirstStartShowsTheOwnValuesAndTheirZoneWhateverTheNoneNameLooksLike)
{
    // A first start remembers empty names; the lists show "None"; a stored
    // name may be "none" in any case.
    for (const char* none : {"", "None", "none", "NONE"}) {
        SCOPED_TRACE(std::string("name '") + none + "'");
        // Needed in each pass: without it, the zone and texts found under the previous spelling
        // could satisfy the checks.
        Reset();
        Record().m_NameCall = none;
        Record().m_NameDetector = none;
        Open();

        const CalcRecord& r = Record();
        EXPECT_EQ(r.m_UseCall, 0);
        EXPECT_EQ(r.m_UseDet, 0);
        EXPECT_EQ(r.m_F, 1);
        EXPECT_EQ(r.m_Abat, 100);
        EXPECT_EQ(r.m_P, 1);
        // Speed and wavelength share the number 344 here because m/s divided by kHz gives mm, and
        // the frequency is 1 kHz.
        EXPECT_NEAR(r.m_Vs, 344, 0.5);
        EXPECT_NEAR(r.m_AA, 0.00466, 0.00001);
        EXPECT_NEAR(r.m_W, 344, 0.5);
        // The amplitude of 100 dB less the threshold of 6 dB. The range expected below follows
        // from it: 1 cm x 10^(94/20) is 501.19 m, shown as 501.
        EXPECT_EQ(r.m_Se, 94);
        EXPECT_EQ(r.m_ZoneValid, 1);
        EXPECT_EQ(m_Window.m_Controls.m_DmaxText, "Dmax = 501 (m)");
        EXPECT_EQ(m_Window.m_Controls.m_VolText, "Vol = 2.57e+08 (m^3)");
        EXPECT_EQ(m_Window.m_Controls.m_ZoneText, "Zone of Reception from theory");
        // The lateral reach (about 495 m) sets the auto scale.
        EXPECT_EQ(m_Window.m_Controls.m_HeightText, "990.3 m");
        EXPECT_TRUE(m_Window.m_Shown.empty());
        // The redraw has to come last, after the values are shown, so that the drawing and the
        // boxes belong to the same result.
        EXPECT_EQ(m_Window.m_Events.back(), "redraw");

        ExpectEnabled({&E::m_Tdet, &E::m_Diam, &E::m_F, &E::m_Abat, &E::m_Elev, &E::m_Vs, &E::m_AA,
                       &E::m_W, &E::m_Se, &E::m_DmaxText, &E::m_VolText},
                      {&E::m_SensSetting, &E::m_UsePolar, &E::m_P}, "first start");
    }
}

TEST_F(Recalc, ResultTextsFollowTheCallFrequency)
{
    struct Case {
        double kHz;
        double aa, w; // dB/m, mm, to the digits given
        const char *dmax, *vol, *height;
    };
    // At 40 kHz the 94 dB of excess level are used up at 20.9 m: spreading from 1 cm takes 20 x
    // log10(2090) = 66.4 dB and absorption 1.32 x 20.9 = 27.6 dB. The wavelength is 344 / 40 = 8.6
    // mm. The plotted height there equals Dmax, while at 1 kHz it is twice the lateral reach.
    const Case cases[] = {
        {1, 0.00466, 344, "Dmax = 501 (m)", "Vol = 2.57e+08 (m^3)", "990.3 m"},
        {40, 1.32, 8.60, "Dmax = 20.9 (m)", "Vol = 1.1e+03 (m^3)", "20.9 m"},
    };
    Open();
    for (const Case& c : cases) {
        // Typed into the box and not into the record, because the recalculation reads the boxes
        // first.
        m_Window.m_Controls.m_F = c.kHz;
        m_Engine.RecalcAndRedraw();
        EXPECT_NEAR(Record().m_AA, c.aa, c.aa * 0.005) << c.kHz;
        EXPECT_NEAR(Record().m_W, c.w, c.w * 0.005) << c.kHz;
        EXPECT_EQ(m_Window.m_Controls.m_DmaxText, c.dmax);
        EXPECT_EQ(m_Window.m_Controls.m_VolText, c.vol);
        EXPECT_EQ(m_Window.m_Controls.m_HeightText, c.height);
        // The recalculation alone stores the typed frequency as the own one; nothing here has
        // called the closing step.
        EXPECT_EQ(Record().m_F1, c.kHz) << "a typed frequency is the user's own";
    }
}

TEST_F(Recalc, DmaxIsShownWithFewerDecimalsFromTenAndFromAHundredMetres)
{
    // At 1 kHz absorption is negligible, so the range is 1 cm x 10^(Se/20):
    // exactly 10 m at 60 dB and 100 m at 80 dB.
    struct Case {
        double amplitude;
        const char* text;
    };
    Open();
    // The first start's threshold of 6 dB comes off the amplitude, so 66 and 86 dB leave the 60
    // and 80 dB named above: 0.01 x 10^3 = 10 m and 0.01 x 10^4 = 100 m.
    for (const Case& c : {Case{66, "Dmax = 10.0 (m)"}, Case{86, "Dmax = 100 (m)"}}) {
        m_Window.m_Controls.m_Abat = c.amplitude;
        m_Engine.RecalcAndRedraw();
        EXPECT_EQ(m_Window.m_Controls.m_DmaxText, c.text);
    }

    struct Text {
        double dmax;
        const char* text;
    };
    // The number of decimals is chosen from the distance before rounding. So 9.999 still gets two
    // decimals and reads 10.00, while 10 itself gets one; 99.99 and 100 differ in the same way.
    for (const Text& t : {Text{0.01, "Dmax = 0.01 (m)"}, Text{9.994, "Dmax = 9.99 (m)"},
                          Text{9.999, "Dmax = 10.00 (m)"}, Text{10, "Dmax = 10.0 (m)"},
                          Text{99.94, "Dmax = 99.9 (m)"}, Text{99.99, "Dmax = 100.0 (m)"},
                          Text{100, "Dmax = 100 (m)"}, Text{501.187, "Dmax = 501 (m)"}})
        EXPECT_EQ(DmaxText(t.dmax), t.text);
}

TEST_F(Recalc, HeightTextNamesThePlottedSquare)
{
    struct Case {
        int scale;
        const char* text;
    };
    // Scale 0 is the fitted one and shows 200 divided by the second argument: 200 / 16 = 12.5 m.
    // Scales 1 to 7 have fixed texts, some padded with a leading space, and a scale outside 0 to 7
    // gives an empty text.
    const Case cases[] = {{0, "12.5 m"}, {1, "1.0 m"}, {2, "3.0 m"}, {3, " 10 m"}, {4, " 30 m"},
                          {5, "100 m"},  {6, "300 m"}, {7, " 1 km"}, {8, ""},      {-1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(HeightText(c.scale, 16), c.text) << c.scale;
    // A fitted side below a metre keeps two significant figures.
    EXPECT_EQ(HeightText(0, 200 / 0.148), "0.15 m");
    EXPECT_EQ(HeightText(0, 200 / 0.0123), "0.012 m");
    // From a metre up one decimal is shown, so 5.26 rounds to 5.3.
    EXPECT_EQ(HeightText(0, 200 / 5.26), "5.3 m");
    // Volumes have three significant figures with trailing zeros dropped, as printf's %.3g writes
    // them: 1100.3 becomes 1.10e+03 and then 1.1e+03.
    EXPECT_EQ(VolumeText(1100.3), "Vol = 1.1e+03 (m^3)");
    EXPECT_EQ(VolumeText(2.891), "Vol = 2.89 (m^3)");
}

TEST_F(Recalc, EachFailureLevelResetsItsOwnValuesAndThoseAfterIt)
{
    // W: the weather is refused; A: no absorption or wavelength; B: no excess
    // level; C: no zone.
    struct Case {
        const char* what;
        std::function<void(CalcRecord&)> type;
        // The levels are cumulative: W loses the speed of sound and all that follows, A keeps the
        // speed, B also keeps absorption and wavelength, and C also keeps the excess level.
        char level;
        const char* reason; // why, as a caller reports it beside the text
    };
    const Case cases[] = {
        {"temperature -110", [](CalcRecord& c) { c.m_T = -110; }, 'W',
         "temperature -110 \u00B0C is outside -50 to 60 \u00B0C"},
        {"temperature 65", [](CalcRecord& c) { c.m_T = 65; }, 'W',
         "temperature 65 \u00B0C is outside -50 to 60 \u00B0C"},
        {"humidity 111", [](CalcRecord& c) { c.m_RH = 111; }, 'W',
         "humidity 111 % is outside 0 to 100 %"},
        {"typed pressure 0.09",
         [](CalcRecord& c) {
             // The radio has to be switched as well, since with the elevation radio the typed
             // pressure would be replaced by the derived one.
             c.m_UseP = 1;
             c.m_P = 0.09;
         },
         'W', "pressure 0.09 atm is outside 0.1 to 2 atm"},
        {"typed pressure 2.1",
         [](CalcRecord& c) {
             c.m_UseP = 1;
             c.m_P = 2.1;
         },
         'W', "pressure 2.1 atm is outside 0.1 to 2 atm"},
        {"elevation beyond the atmosphere", [](CalcRecord& c) { c.m_Elev = 50000; }, 'W',
         "the pressure at elevation 50000 m is outside 0.1 to 2 atm"},
        {"temperature not a number", [](CalcRecord& c) { c.m_T = std::nan(""); }, 'W',
         "temperature nan \u00B0C is outside -50 to 60 \u00B0C"},
        {"frequency 0.5", [](CalcRecord& c) { c.m_F = 0.5; }, 'A',
         "frequency 0.5 kHz is outside 1 to 1000 kHz"},
        {"frequency 1001", [](CalcRecord& c) { c.m_F = 1001; }, 'A',
         "frequency 1001 kHz is outside 1 to 1000 kHz"},
        {"amplitude 9.9", [](CalcRecord& c) { c.m_Abat = 9.9; }, 'B',
         "amplitude 9.9 dB is outside 10 to 500 dB"},
        {"amplitude 501", [](CalcRecord& c) { c.m_Abat = 501; }, 'B',
         "amplitude 501 dB is outside 10 to 500 dB"},
        {"threshold -1", [](CalcRecord& c) { c.m_Tdet = -1; }, 'B',
         "threshold -1 dB is outside 0 to 400 dB"},
        {"threshold 401", [](CalcRecord& c) { c.m_Tdet = 401; }, 'B',
         "threshold 401 dB is outside 0 to 400 dB"},
        {"diameter 0", [](CalcRecord& c) { c.m_Diam = 0; }, 'C',
         "diameter 0 mm is not above 0 and at most 10000 mm"},
        {"diameter 10001 mm", [](CalcRecord& c) { c.m_Diam = 10001; }, 'C',
         "diameter 10001 mm is not above 0 and at most 10000 mm"},
        {"threshold above amplitude", [](CalcRecord& c) { c.m_Tdet = 101; }, 'C',
         "the call does not reach the detector's threshold: 1 dB short"},
    };
    for (const Case& c : cases) {
        // Each case starts from a successful calculation, so the checks show values being reset
        // and not merely never set.
        Reset();
        Open();
        // Taken while the zone is valid, for the check below that a failure leaves this text
        // alone.
        const std::string height = m_Window.m_Controls.m_HeightText;
        c.type(m_Window.m_Controls);
        m_Engine.RecalcAndRedraw();

        const CalcRecord& r = Record();
        const bool aaw = c.level == 'B' || c.level == 'C';
        const bool se = c.level == 'C';
        EXPECT_EQ(m_Window.Enabled(&E::m_Vs), c.level != 'W') << c.what;
        EXPECT_EQ(m_Window.Enabled(&E::m_AA), aaw) << c.what;
        EXPECT_EQ(m_Window.Enabled(&E::m_W), aaw) << c.what;
        EXPECT_EQ(m_Window.Enabled(&E::m_Se), se) << c.what;
        EXPECT_EQ(r.m_Vs != 0, c.level != 'W') << c.what;
        EXPECT_EQ(r.m_AA != 0, aaw) << c.what;
        EXPECT_EQ(r.m_W != 0, aaw) << c.what;
        // The level is amplitude minus threshold and may be negative: 100 - 101 = -1 dB is kept
        // and shown although it gives no zone. Equal values would give a genuine 0, which the
        // second condition allows for.
        EXPECT_EQ(r.m_Se != 0, se && r.m_Abat != r.m_Tdet) << c.what;

        ExpectEnabled({}, {&E::m_DmaxText, &E::m_VolText}, c.what);
        EXPECT_EQ(r.m_ZoneValid, 0) << c.what;
        EXPECT_EQ(m_Window.m_Controls.m_DmaxText, "Dmax unknown") << c.what;
        EXPECT_EQ(m_Window.m_Controls.m_VolText, "Vol unknown") << c.what;
        EXPECT_EQ(m_Window.m_Controls.m_ZoneText, "Unable to calculate Zone of Reception")
            << c.what;
        EXPECT_EQ(m_Window.m_Controls.m_HeightText, height) << c.what << ": keeps its last text";
        // Compared with the record and not with a fixed number, so it also holds for the weather
        // cases, where both must be 0.
        EXPECT_EQ(m_Window.m_Controls.m_Vs, r.m_Vs) << c.what << ": the record is shown";
        EXPECT_TRUE(m_Window.m_Shown.empty()) << c.what;
        // Out-of-range inputs raise no message box; the reason is available from the engine alone.
        EXPECT_EQ(m_Engine.FailReason(), c.reason) << c.what;
    }
    // The boxes still hold the last failing case, so this leaves a reason set in the engine. The
    // reset does not touch that reason, so the empty text expected below must come from the
    // successful recalculation in between.
    m_Engine.RecalcAndRedraw();
    Reset();
    Open();
    EXPECT_EQ(Record().m_ZoneValid, 1);
    EXPECT_EQ(m_Engine.FailReason(), "") << "a zone found clears the reason";
}

// The window takes the weather the formulas take, no more: a temperature or
// humidity outside them is refused by the weather test itself, with the
// formulas' range, as `trelvane-cli zone` and a survey run refuse it.
TEST_F(Recalc, WeatherOutsideTheFormulasIsRefusedByTheWeatherTest)
{
    struct Case {
        std::function<void(CalcRecord&)> type;
        const char* reason;
    };
    const Case cases[] = {
        {[](CalcRecord& c) { c.m_T = -60; },
         "temperature -60 \u00B0C is outside -50 to 60 \u00B0C"},
        {[](CalcRecord& c) { c.m_RH = 105; }, "humidity 105 % is outside 0 to 100 %"},
    };
    for (const Case& c : cases) {
        Reset();
        Open();
        c.type(m_Window.m_Controls);
        m_Engine.RecalcAndRedraw();
        const CalcRecord& r = Record();
        EXPECT_EQ(r.m_Vs, 0);
        EXPECT_EQ(r.m_AA, 0);
        EXPECT_EQ(r.m_W, 0);
        // The weather is the first thing tested, so a refusal turns off every derived value at
        // once, not just the speed of sound.
        ExpectEnabled({}, {&E::m_Vs, &E::m_AA, &E::m_W, &E::m_Se, &E::m_DmaxText, &E::m_VolText},
                      "refused weather");
        EXPECT_EQ(m_Window.m_Controls.m_ZoneText, "Unable to calculate Zone of Reception");
        EXPECT_EQ(m_Engine.FailReason(), c.reason);
    }
}

TEST_F(Recalc, SensitivitySettingIsTestedOnlyWhenADetectorIsChosen)
{
    // The arguments used here are the diameter of 16 mm, the 40 kHz of the file, no direction
    // table and a threshold of 6 dB.
    m_Folder.WriteDetector("Probe", 16, 40, {}, 6);
    struct Case {
        double setting;
        bool accepted;
    };
    // The accepted range includes -10 but not 20: 19.99 passes and 20 is refused.
    const Case cases[] = {{-10, true},     {19.99, true}, {0, true},
                          {-10.01, false}, {20, false},   {100, false}};
    for (const Case& c : cases) {
        Reset();
        Record().m_NameDetector = "Probe";
        Record().m_SensSetting = c.setting;
        Open();
        if (c.accepted) {
            EXPECT_TRUE(m_Window.m_Shown.empty()) << c.setting;
            EXPECT_EQ(Record().m_ZoneValid, 1) << c.setting;
            EXPECT_EQ(Record().m_Diam, 16) << "the detector's diameter";
        } else {
            // Unlike the other inputs out of range, a refused setting does raise a message box.
            EXPECT_EQ(m_Window.m_Shown, std::vector<std::string>{"Invalid Sensitivity Setting"})
                << c.setting;
            EXPECT_FALSE(m_Window.Enabled(&E::m_Se)) << c.setting;
            // Absorption depends on weather and frequency, so it stays known; the failure begins
            // at the excess level.
            EXPECT_TRUE(m_Window.Enabled(&E::m_AA)) << c.setting;
            EXPECT_EQ(Record().m_ZoneValid, 0) << c.setting;
        }
        // Holds for accepted and refused settings alike: the box stays enabled so that a bad
        // setting can be corrected, while threshold and diameter come from the file.
        ExpectEnabled({&E::m_SensSetting}, {&E::m_Tdet, &E::m_Diam}, "detector chosen");
    }

    // With no detector the first start's setting of 100 is never looked at.
    Reset();
    Open();
    EXPECT_TRUE(m_Window.m_Shown.empty());
    EXPECT_EQ(Record().m_ZoneValid, 1);
}

TEST_F(Recalc, ShapeFallsBackToTheoryWhenTheDetectorHasNoTableForTheCall)
{
    m_Folder.WriteDetector("Probe", 34, 40, {{-90, 30}, {0, 0}, {90, 30}}, 6);
    Record().m_NameDetector = "Probe";
    // The first start's setting of 100 is refused once a detector is chosen, so a value in range
    // is needed to get a zone at all.
    Record().m_SensSetting = 0;
    Record().m_UsePolar = 1;
    Open(); // at the own frequency of 1 kHz: the table is for 40 kHz
    EXPECT_FALSE(m_Window.Enabled(&E::m_UsePolar));
    EXPECT_EQ(m_Window.m_Controls.m_ZoneText, "Zone of Reception from theory");
    // The point count tells the two sources apart: 181 from theory, against 3 from this file's
    // table of three directions.
    EXPECT_EQ(Record().m_ZoneCount, 181);

    // The polar choice is not made again here: it survived the fallback, so it takes effect as
    // soon as the frequency matches the table.
    m_Window.m_Controls.m_F = 40;
    m_Engine.RecalcAndRedraw();
    EXPECT_TRUE(m_Window.Enabled(&E::m_UsePolar));
    EXPECT_EQ(m_Window.m_Controls.m_ZoneText, "Zone of Reception from detector");
    EXPECT_EQ(Record().m_ZoneCount, 3);

    m_Window.m_Controls.m_UsePolar = 0;
    m_Engine.OnShape();
    // The choice stays enabled because a table for 40 kHz exists; it is merely not used.
    EXPECT_TRUE(m_Window.Enabled(&E::m_UsePolar));
    EXPECT_EQ(m_Window.m_Controls.m_ZoneText, "Zone of Reception from theory");
    EXPECT_EQ(m_Window.m_Events.back(), "redraw");
}

TEST_F(Recalc, DefinitionsSupplyTheirValuesAndLeaveTheOwnValuesAlone)
{
    m_Folder.WriteBatCall("Pip", 40, 110);
    m_Folder.WriteDetector("Probe", 12, 40, {}, 10);
    Record().m_NameCall = "Pip";
    Record().m_NameDetector = "Probe";
    Record().m_SensSetting = 5;
    Open();

    const CalcRecord& r = Record();
    EXPECT_EQ(r.m_UseCall, 1);
    EXPECT_EQ(r.m_UseDet, 1);
    EXPECT_EQ(r.m_F, 40);
    EXPECT_EQ(r.m_Abat, 110);
    EXPECT_EQ(r.m_Tdet, 10);
    EXPECT_EQ(r.m_Diam, 12);
    // The file's amplitude less the file's threshold: 110 - 10 = 100 dB.
    EXPECT_EQ(r.m_Se, 100);
    EXPECT_EQ(m_Window.m_Controls.m_F, 40) << "shown in the boxes";
    // The own values are held apart from those in use, which lets them return when the definition
    // is dropped.
    EXPECT_EQ(r.m_F1, 1);
    EXPECT_EQ(r.m_Sig1, 100);
    EXPECT_EQ(r.m_Sens1, 6);
    EXPECT_EQ(r.m_Diam1, 34);
    EXPECT_EQ(r.m_ZoneValid, 1);
    // The polar choice is off because this detector file was written without a direction table.
    ExpectEnabled({&E::m_SensSetting},
                  {&E::m_F, &E::m_Abat, &E::m_Tdet, &E::m_Diam, &E::m_UsePolar},
                  "both definitions");
}

TEST_F(Recalc, LoaderMessageComesBeforeTheFailureLevelApplies)
{
    struct Case {
        const char* call;
        const char* detector;
        const char* message;
        bool excessKnown;
        bool absorptionKnown;
    };
    // A missing call also means no frequency, so absorption stays unknown. With only the detector
    // missing, the own call still gives an absorption, and the failure starts at the excess level.
    const Case cases[] = {
        {"Missing", "None", "Cannot open BatCall Definition File", false, false},
        {"None", "Missing", "Cannot open Detector Definition File", false, true},
    };
    for (const Case& c : cases) {
        Reset();
        Record().m_NameCall = c.call;
        Record().m_NameDetector = c.detector;
        Record().m_SensSetting = 0;
        Open();

        EXPECT_EQ(m_Window.m_Shown, std::vector<std::string>{c.message});
        // The values found so far were in the boxes when the message came up;
        // the level's resets are shown after it.
        EXPECT_GT(m_Window.m_ControlsAtMessage.m_Vs, 300) << c.message;
        const auto message = std::find(m_Window.m_Events.begin(), m_Window.m_Events.end(),
                                       std::string("message: ") + c.message);
        // Must stop the test on failure, since the next search starts at this position.
        ASSERT_NE(message, m_Window.m_Events.end());
        // Searching from the message onwards ignores the earlier "show" events, so a match proves
        // that the boxes were refreshed after it.
        EXPECT_NE(std::find(message, m_Window.m_Events.end(), "show"), m_Window.m_Events.end());
        EXPECT_EQ(m_Window.m_ControlsAtMessage.m_DmaxText, "") << "no result before the level";
        EXPECT_EQ(m_Window.m_Controls.m_DmaxText, "Dmax unknown");
        EXPECT_EQ(Record().m_AA != 0, c.absorptionKnown) << c.message;
        EXPECT_EQ(Record().m_Se != 0, c.excessKnown) << c.message;
    }
}

TEST_F(Recalc, BoxThatIsNotANumberLeavesLaterFieldsAsTheyWere)
{
    Open();
    // Typed: a frequency (read before the temperature box) and a diameter
    // (read after it); the temperature box holds no number.
    m_Window.m_Controls.m_F = 40;
    m_Window.m_Controls.m_Diam = 10;
    m_Window.m_NotANumber = &CalcRecord::m_T;
    // Drops the events of opening, so the exact list compared at the end belongs to this one
    // recalculation.
    m_Window.m_Events.clear();
    m_Engine.RecalcAndRedraw();
    EXPECT_EQ(Record().m_F, 40);
    EXPECT_EQ(Record().m_Diam, 34);
    EXPECT_EQ(Record().m_T, 20);
    EXPECT_EQ(m_Window.m_Controls.m_Diam, 10) << "nothing is shown over what the user typed";
    // No "show" may appear: it would put the old diameter of 34 over the typed 10. The redraw
    // still happens.
    EXPECT_EQ(m_Window.m_Events, (std::vector<std::string>{"read", "redraw"}));
}

TEST_F(Recalc, ElevationAndPressureRadios)
{
    // Chosen to differ from sea level's 1 atm and from the 0.887 atm at 1000 m, so each expected
    // pressure can come from one source only.
    Record().m_P1 = 1.2;
    Open();
    EXPECT_EQ(Record().m_P, 1) << "sea level";
    ExpectEnabled({&E::m_Elev}, {&E::m_P}, "elevation radio");

    m_Window.m_Controls.m_Elev = 1000;
    m_Engine.OnChangeElev();
    EXPECT_NEAR(Record().m_P, 0.887, 0.001);
    EXPECT_EQ(m_Window.m_Controls.m_P, Record().m_P);
    EXPECT_EQ(m_Window.m_Events.back(), "redraw");

    // The pressure radio brings back the user's own pressure, not the one
    // derived from the elevation ...
    m_Window.m_Controls.m_UseP = 1;
    m_Engine.OnRadioPressure();
    EXPECT_EQ(Record().m_P, 1.2);
    ExpectEnabled({&E::m_P}, {&E::m_Elev}, "pressure radio");
    // Kept to compare exactly later: returning to the same own pressure must give the very same
    // speed of sound.
    const double vsTyped = Record().m_Vs;

    // ... and a pressure typed since then is not carried over a switch to the
    // elevation and back.
    m_Window.m_Controls.m_P = 1.5;
    // The typed 1.5 and the change of radio are read together, with no recalculation under the
    // pressure radio in between, so 1.5 does not become the own pressure.
    m_Window.m_Controls.m_UseP = 0;
    m_Engine.OnRadioElevation();
    EXPECT_NEAR(Record().m_P, 0.887, 0.001);
    ExpectEnabled({&E::m_Elev}, {&E::m_P}, "elevation radio again");
    m_Window.m_Controls.m_UseP = 1;
    m_Engine.OnRadioPressure();
    EXPECT_EQ(Record().m_P, 1.2);
    EXPECT_EQ(Record().m_Vs, vsTyped);
}

TEST_F(Recalc, ClosingKeepsWhatWasTypedAsTheOwnValuesOnlyWhereNoFileSuppliedIt)
{
    m_Folder.WriteBatCall("Pip", 40, 110);
    m_Folder.WriteDetector("Probe", 12, 40, {}, 10);
    struct Case {
        const char* call;
        const char* detector;
        int useP;
        bool callOwn, detectorOwn, pressureOwn;
    };
    // Call and detector are varied independently, so a guard that looked at the wrong one of the
    // two would fail a mixed case.
    const Case cases[] = {
        {"None", "None", 1, true, true, true},
        {"Pip", "Probe", 0, false, false, false},
        {"Pip", "None", 1, false, true, true},
        {"None", "Probe", 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + ", " + c.detector + ", typed pressure " +
                     std::to_string(c.useP));
        Reset();
        Record().m_NameCall = c.call;
        Record().m_NameDetector = c.detector;
        Record().m_SensSetting = 5;
        // Set before opening, because opening copies it to the boxes, from which the later read
        // takes it back.
        Record().m_UseP = c.useP;
        Open();
        // What the boxes hold as the window closes; a definition's values
        // would be shown there, but are never the user's own.
        m_Window.m_Controls.m_F = 30;
        m_Window.m_Controls.m_Abat = 95;
        m_Window.m_Controls.m_Tdet = 8;
        m_Window.m_Controls.m_Diam = 20;
        m_Window.m_Controls.m_P = 0.9;
        // No recalculation runs after the typing; this call reads the boxes itself.
        m_Engine.KeepOwnValues();

        const CalcRecord& r = Record();
        EXPECT_EQ(r.m_F, 30) << "the boxes are read";
        // The value in use becomes 30 in all cases, but the own value takes it only without a call
        // definition; otherwise it stays at the first start's 1 kHz.
        EXPECT_EQ(r.m_F1, c.callOwn ? 30 : 1);
        EXPECT_EQ(r.m_Sig1, c.callOwn ? 95 : 100);
        EXPECT_EQ(r.m_Sens1, c.detectorOwn ? 8 : 6);
        EXPECT_EQ(r.m_Diam1, c.detectorOwn ? 20 : 34);
        EXPECT_EQ(r.m_P1, c.pressureOwn ? 0.9 : 1);
    }
}

TEST_F(Recalc, ChoosingNoneBringsBackTheOwnValuesAndANameKeepsThem)
{
    m_Folder.WriteBatCall("Pip", 40, 110);
    m_Folder.WriteDetector("Probe", 12, 40, {}, 10);
    Record().m_SensSetting = 5;
    Open();

    // The selection handlers recalculate by themselves, so the results can be checked without a
    // further call.
    m_Engine.OnSelectCall("Pip");
    m_Engine.OnSelectDetector("Probe");
    EXPECT_EQ(Record().m_F, 40);
    EXPECT_EQ(Record().m_Tdet, 10);
    EXPECT_EQ(m_Window.m_Controls.m_Diam, 12);
    EXPECT_EQ(Record().m_ZoneValid, 1);

    m_Engine.OnSelectCall(NONE_ENTRY);
    EXPECT_EQ(Record().m_NameCall, NONE_ENTRY);
    EXPECT_EQ(Record().m_UseCall, 0);
    EXPECT_EQ(m_Window.m_Controls.m_F, 1) << "the own frequency is back in its box";
    EXPECT_EQ(m_Window.m_Controls.m_Abat, 100);
    EXPECT_EQ(Record().m_Tdet, 10) << "the detector still supplies its threshold";
    ExpectEnabled({&E::m_F, &E::m_Abat}, {&E::m_Tdet, &E::m_Diam}, "no call");

    // The lower-case spelling must count as no detector too, not as the name of a file to look
    // for.
    m_Engine.OnSelectDetector("none");
    EXPECT_EQ(Record().m_UseDet, 0);
    EXPECT_EQ(m_Window.m_Controls.m_Tdet, 6);
    EXPECT_EQ(m_Window.m_Controls.m_Diam, 34);
    EXPECT_EQ(m_Window.m_Controls.m_DmaxText, "Dmax = 501 (m)") << "the first start's zone again";
    EXPECT_EQ(m_Window.m_Events.back(), "redraw");
}

TEST_F(Recalc, NewCallAmplitudeBecomesTheOwnCallAtTheFrequencyInUse)
{
    m_Folder.WriteBatCall("Pip", 40, 110);
    Record().m_NameCall = "Pip";
    Open();
    // Replaces the call but keeps its frequency. The name has to go back to None, since a chosen
    // definition would supply its own 110 dB again.
    m_Engine.OnNewCallAmplitude(95);

    const CalcRecord& r = Record();
    EXPECT_EQ(r.m_NameCall, NONE_ENTRY);
    EXPECT_EQ(r.m_UseCall, 0);
    EXPECT_EQ(r.m_Sig1, 95);
    EXPECT_EQ(r.m_F1, 40) << "the call's frequency, not the old own one";
    EXPECT_EQ(m_Window.m_Controls.m_Abat, 95);
    EXPECT_EQ(m_Window.m_Controls.m_F, 40);
    // The new amplitude less the own threshold, as no detector is chosen: 95 - 6 = 89 dB.
    EXPECT_EQ(r.m_Se, 89);
    EXPECT_EQ(r.m_ZoneValid, 1);
    EXPECT_EQ(m_Window.m_Events.back(), "redraw");
}

// What the window's status line says of implausible inputs, as a run warns
// of them: the weather typed, and the levels of the chosen definitions with
// their file and line. The numbers stand.
TEST_F(Recalc, ImplausibleInputsAreWarnedOfForTheStatusLine)
{
    m_Folder.WriteBatCall("quiet", 45, 120);
    m_Folder.WriteBatCall("pip", 45.1, 180);
    // The threshold of 70 dB still leaves 120 - 70 = 50 dB and 180 - 70 = 110 dB for the two
    // calls, so a zone is found in spite of the warnings.
    m_Folder.WriteDetector("tabled", 12, 45, {{-90, 20}, {0, 0}, {90, 20}}, 70);
    struct Case {
        const char* what;
        std::function<void(CalcRecord&)> type;
        std::string line; // "DEFS" for the definitions folder
    };
    // Implausible is not invalid: 59 °C is above the warning limit of 45 but within the accepted
    // 60. The own call's 100 dB would lie outside 140 to 200 dB as well, yet the first case
    // expects no warning, since no definition supplied it.
    const Case cases[] = {
        {"nothing implausible", [](CalcRecord&) {}, ""},
        {"humidity as a fraction", [](CalcRecord& c) { c.m_RH = 0.7; },
         "warning: Humidity 0.7 % is 1 % or less (a fraction typed for a percentage?); used as "
         "written"},
        {"Fahrenheit", [](CalcRecord& c) { c.m_T = 59; },
         "warning: Temperature 59 \u00B0C is above 45 \u00B0C (degrees Fahrenheit?); used as "
         "written"},
        {"a call level in dB SPL",
         [](CalcRecord& c) {
             c.m_NameCall = "quiet";
             c.m_NameDetector = "tabled";
         },
         "quiet_batcall.txt:2: warning: Call amplitude 120 dB is outside 140 to 200 dB re 1 "
         "\u00B5Pa at 1 cm (a level in dB SPL re 20 \u00B5Pa at 10 cm is 46 dB lower); used as "
         "written"},
        {"no direction table at the call's frequency",
         [](CalcRecord& c) {
             // At 180 dB this call's level is plausible, so the missing table is the one thing to
             // warn of; 45.1 kHz is close to the table's 45 kHz but does not count as a match.
             c.m_NameCall = "pip";
             c.m_NameDetector = "tabled";
             c.m_UsePolar = 1;
         },
         "tabled_batdet.txt: warning: No direction table at the call's 45.1 kHz (the nearest is "
         "at 45 kHz); the zone comes from the piston model"},
        {"two at once",
         [](CalcRecord& c) {
             // With several warnings the line carries the first in full and the number of the
             // others; humidity comes before temperature.
             c.m_RH = 0.7;
             c.m_T = 59;
         },
         "warning: Humidity 0.7 % is 1 % or less (a fraction typed for a percentage?); used as "
         "written (and 1 more)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Record().m_SensSetting = 0;
        // Applied to the record before opening, because the definition names live there and not in
        // the boxes.
        c.type(Record());
        Open();
        EXPECT_EQ(Record().m_ZoneValid, 1) << m_Engine.FailReason();
        EXPECT_EQ(m_Engine.WarningLine(), c.line);
        EXPECT_TRUE(m_Window.m_Shown.empty()) << "no box for a warning";
    }
}
