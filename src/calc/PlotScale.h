#pragma once

namespace trelvane {

// The zone plot and its graph scale choices. The plot is a square PLOT_SIZE
// units high along the detector's axis and PLOT_SIZE units wide, half of it
// to each side of the axis; a scale choice says how many metres the square's
// side stands for.

inline constexpr double PLOT_SIZE = 200;                 // units
inline constexpr double PLOT_HALF_WIDTH = PLOT_SIZE / 2; // units

struct PlotScaleChoice {
    double unitsPerMetre;
    const char* heightText; // the square's side as the window labels it
};

// Choice 0 fits the square to the zone; 1..LAST_SCALE_CHOICE are fixed.
inline constexpr int FITTED_SCALE_CHOICE = 0;
inline constexpr int LAST_SCALE_CHOICE = 7;

// Sides 1, 3, 10, 30, 100, 300 and 1000 m. The texts of 10 m, 30 m and 1 km
// start with a space so the label lines up with its neighbours.
inline constexpr PlotScaleChoice FIXED_SCALE_CHOICES[LAST_SCALE_CHOICE] = {
    {PLOT_SIZE / 1, "1.0 m"},    {PLOT_SIZE / 3, "3.0 m"},   {PLOT_SIZE / 10, " 10 m"},
    {PLOT_SIZE / 30, " 30 m"},   {PLOT_SIZE / 100, "100 m"}, {PLOT_SIZE / 300, "300 m"},
    {PLOT_SIZE / 1000, " 1 km"},
};

// Any choice out of range shows the 100 m square, without a side text. A
// fitted plot with nothing to fit uses the same scale.
inline constexpr PlotScaleChoice OTHER_SCALE_CHOICE = {PLOT_SIZE / 100, ""};

// The fixed scale of a choice 1..LAST_SCALE_CHOICE; OTHER_SCALE_CHOICE for any
// other choice (the caller handles FITTED_SCALE_CHOICE first).
inline const PlotScaleChoice& FixedScaleChoice(int scale)
{
    if (scale >= 1 && scale <= LAST_SCALE_CHOICE)
        return FIXED_SCALE_CHOICES[scale - 1];
    return OTHER_SCALE_CHOICE;
}

} // namespace trelvane
