// The texts the window shows for the derived values, the plot's grid and a
// saved picture's caption.

#include "recalc/CalcRecord.h"
#include "recalc/Recalculator.h"
#include "recalc/ResultBoxTexts.h"
#include "recalc/ZoneCaption.h"

#include <gtest/gtest.h>

#include <limits>

// Speed of sound and excess level keep one decimal, while wavelength and absorption keep three
// significant figures. So 343.95 becomes 344 and 8.59875 becomes 8.60; 9.996 rounds up into a new
// digit and still shows three figures, 10.0.
TEST(ResultTexts, BoxesRoundAsTheirCaptionsImply)
{
    struct Case {
        ResultBox box;
        double value;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {ResultBox::SPEED_OF_SOUND, 341.006946509, "341.0"},
        {ResultBox::SPEED_OF_SOUND, 0, "0.0"},
        {ResultBox::SPEED_OF_SOUND, inf, "inf"},
        {ResultBox::EXCESS_LEVEL, 94, "94.0"},
        {ResultBox::EXCESS_LEVEL, -3.26, "-3.3"},
        {ResultBox::WAVELENGTH, 343.95, "344"},
        {ResultBox::WAVELENGTH, 8.59875, "8.60"},
        {ResultBox::WAVELENGTH, 0.34395, "0.344"},
        {ResultBox::ABSORPTION, 0.0046612, "0.00466"},
        {ResultBox::ABSORPTION, 1.3249, "1.32"},
        {ResultBox::ABSORPTION, 9.996, "10.0"},
        {ResultBox::ABSORPTION, 123.4, "123"},
        {ResultBox::ABSORPTION, 0, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultBoxText(c.box, c.value), c.text) << c.value;
    // The same speed that its box shows as 341.0 keeps all its digits here.
    EXPECT_EQ(FullValueText(341.006946509), "341.006946509");
}

TEST(ResultTexts, GridSquareIsATenthOfThePlotSide)
{
    // With choice 0 the square follows from the scale: 200 / (200 / 20.9) gives a side of 20.9,
    // and a tenth of it, 2.09, shows as 2.1.
    EXPECT_EQ(GridSquareText(0, 200 / 20.9), "square 2.1 m");
    EXPECT_EQ(GridSquareText(0, 200 / 990.3), "square 99 m");
    EXPECT_EQ(GridSquareText(0, 200 / 0.148), "square 0.015 m");
    // Any other choice here fixes the square itself, so the scale may be 0.
    EXPECT_EQ(GridSquareText(1, 0), "square 0.10 m");
    EXPECT_EQ(GridSquareText(5, 0), "square 10 m");
    EXPECT_EQ(GridSquareText(7, 0), "square 100 m");
    // Choice 0 without a scale, and choice 9, give an empty text.
    EXPECT_EQ(GridSquareText(0, 0), "");
    EXPECT_EQ(GridSquareText(9, 0), "");
}

TEST(ResultTexts, CaptionNamesWhatThePictureShows)
{
    CalcRecord r;
    r.m_UseCall = 1;
    r.m_NameCall = "noctule22";
    r.m_F = 22;
    r.m_Abat = 110;
    r.m_UseDet = 1;
    r.m_NameDetector = "alder12";
    r.m_SensSetting = 8;
    r.m_Tdet = 34.5;
    r.m_ZoneFromDetector = 1;
    r.m_T = 12.5;
    r.m_RH = 80;
    r.m_UseP = 0;
    r.m_Elev = 120;
    r.m_P = 0.98567;
    r.m_DmaxText = "Dmax = 46.0 (m)";
    r.m_VolText = "Vol = 2.48e+04 (m^3)";
    // The literal breaks off after the degree sign because C is a hex digit and would otherwise be
    // read as part of the escape.
    const std::vector<std::string> expected = {
        "Call: noctule22, 22 kHz, 110 dB re 1 \xC2\xB5Pa at 1 cm",
        "Detector: alder12, setting 8, threshold 34.5 dB re 1 \xC2\xB5Pa, shape from the detector",
        "Weather: 12.5 \xC2\xB0"
        "C, 80 % RH, 0.986 atm (elevation 120 m)",
        "Dmax = 46.0 (m), Vol = 2.48e+04 (m^3)"};
    EXPECT_EQ(ZoneCaption(r), expected);

    r.m_UseCall = 0;
    // The names, the setting and m_ZoneFromDetector stay set, so this shows that the cleared flags
    // decide: the caption falls back to own values and a shape from theory.
    r.m_UseDet = 0;
    r.m_Diam = 34;
    // With the pressure given directly, the elevation drops out of the weather line.
    r.m_UseP = 1;
    const std::vector<std::string> own = ZoneCaption(r);
    EXPECT_EQ(own[0], "Call: own values, 22 kHz, 110 dB re 1 \xC2\xB5Pa at 1 cm");
    EXPECT_EQ(own[1], "Detector: own values, threshold 34.5 dB re 1 \xC2\xB5Pa, diameter 34 mm, "
                      "shape from theory");
    EXPECT_EQ(own[2], "Weather: 12.5 \xC2\xB0"
                      "C, 80 % RH, 0.986 atm");
}
