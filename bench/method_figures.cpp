// The figures docs/method.md quotes for what the densities leave out,
// computed with the program's own formulas and zone. Not a timing: run it
// and compare with the page (build/bench/method_figures).

#include "calc/SKcalc.h"
#include "calc/Zone.h"
#include "survey/DensityBand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

const double DEG = std::numbers::pi / 180;

struct Case {
    const char* name;
    double kHz;
    double splAt10cm; // source level, dB SPL re 20 uPa at 10 cm
};

// The weather and detector of every case: 15 °C, 70 %, sea level; a 12 mm
// microphone with a threshold of 35 dB SPL (61.02 dB re 1 uPa).
const double T = 15;
const double RH = 70;
const double P = 1;
const double DIAMETER = 0.012;
const double THRESHOLD = 35 + 26.02;

struct Setting {
    double alpha;      // dB/m
    double wavelength; // m
    double excess;     // dB
};

Setting Make(const Case& c, double thresholdShift = 0)
{
    const SKcalc calc;
    const double f = c.kHz * 1000;
    Setting s;
    s.alpha = calc.AtmosphericAbsorption(P, T, RH, f);
    s.wavelength = calc.SpeedOfSound(P, T, RH) / f;
    const double amplitude = c.splAt10cm + 46.02 + 0.09 * s.alpha; // dB re 1 uPa at 1 cm
    s.excess = amplitude - THRESHOLD - thresholdShift;
    return s;
}

double Volume(const Setting& s, double excess)
{
    return ZoneDirections().Volume(DIAMETER, s.wavelength, s.alpha, excess);
}

// The detection distance in a direction theta (degrees off the axis).
double Range(const Setting& s, double theta)
{
    const SKcalc calc;
    const double e = s.excess + calc.PistonDirectivity(theta, DIAMETER, s.wavelength);
    return e <= 0 ? 0.01 : calc.DetectionRange(s.alpha, e);
}

// The bat's own beam: a piston of ka, never below the floor (dB), the
// floor behind the head.
double BatBeam(double phi, double ka, double floor)
{
    if (phi > 90)
        return floor;
    const double x = ka * std::sin(phi * DEG);
    const double r = x == 0 ? 1 : 2 * std::cyl_bessel_j(1.0, x) / x;
    return std::max(floor, 20 * std::log10(std::max(std::fabs(r), 1e-12)));
}

// The zone averaged over every heading of the bat, to the on-axis zone:
// for a heading at phi to the line to the detector the excess is lowered
// by the beam's loss, and headings are uniform over the sphere.
double OrientationShare(const Setting& s, double ka, double floor)
{
    const int steps = 720;
    double sum = 0;
    for (int i = 0; i < steps; ++i) {
        const double phi = (i + 0.5) * 180.0 / steps;
        sum += Volume(s, s.excess + BatBeam(phi, ka, floor)) * std::sin(phi * DEG) / 2 *
               (180.0 / steps) * DEG;
    }
    return sum / Volume(s, s.excess);
}

// The share of the zone below the ground with the axis horizontal at
// height h: the volume beyond the ground plane in each direction.
double BelowGround(const Setting& s, double h)
{
    const int thetaSteps = 900;
    const int psiSteps = 720;
    double all = 0;
    double below = 0;
    for (int i = 0; i < thetaSteps; ++i) {
        const double theta = (i + 0.5) * 90.0 / thetaSteps;
        const double r = Range(s, theta);
        const double w = std::sin(theta * DEG) * (90.0 / thetaSteps * DEG);
        for (int j = 0; j < psiSteps; ++j) {
            const double psi = (j + 0.5) * 360.0 / psiSteps * DEG;
            const double down = -std::sin(theta * DEG) * std::cos(psi); // share of a step downward
            const double dpsi = 2 * std::numbers::pi / psiSteps;
            all += r * r * r / 3 * w * dpsi;
            if (down > 0) {
                const double reach = h / down;
                if (r > reach)
                    below += (r * r * r - reach * reach * reach) / 3 * w * dpsi;
            }
        }
    }
    return below / all;
}

// The meridian section's area, m²: what a bat crossing the zone sideways
// passes through.
double SectionArea(const Setting& s)
{
    double area = 0;
    double previous = Range(s, -90);
    for (int theta = -89; theta <= 90; ++theta) {
        const double r = Range(s, theta);
        area += 0.5 * previous * r * std::sin(DEG);
        previous = r;
    }
    return area;
}

} // namespace

int main()
{
    const Case cases[] = {{"Pipistrellus pipistrellus", 45, 120},
                          {"Nyctalus noctula", 21, 130},
                          {"Plecotus auritus", 40, 90}};
    const SKcalc calc;
    std::printf("Weather 15 C, 70 %%, 1 atm; 12 mm microphone, threshold 35 dB SPL; theory zone\n");
    std::printf("\nValidation: Dmax (m) at the typical level and the range of levels\n");
    const double ranges[][2] = {{115, 128}, {125, 135}, {88, 97}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        Case low = c;
        low.splAt10cm = ranges[i][0];
        Case high = c;
        high.splAt10cm = ranges[i][1];
        const Setting s = Make(c);
        std::printf("  %-26s %5.1f kHz %5.0f dB SPL: alpha %.3f dB/m, Dmax %.1f m (%.1f to %.1f)\n",
                    c.name, c.kHz, c.splAt10cm, s.alpha, calc.DetectionRange(s.alpha, s.excess),
                    calc.DetectionRange(Make(low).alpha, Make(low).excess),
                    calc.DetectionRange(Make(high).alpha, Make(high).excess));
    }

    std::printf("\nLevel conventions at 20 C, 50 %%, 1 atm: 0.99 alpha and 0.09 alpha\n");
    for (double kHz : {21.0, 45.0, 110.0}) {
        const double a = calc.AtmosphericAbsorption(1, 20, 50, kHz * 1000);
        std::printf("  %5.0f kHz: alpha %.3f dB/m, 0.99 alpha %.2f dB, 0.09 alpha %.2f dB\n", kHz,
                    a, 0.99 * a, 0.09 * a);
    }

    for (const Case& c : {cases[0], cases[1]}) {
        const Setting s = Make(c);
        const double v = Volume(s, s.excess);
        std::printf("\n%s: excess %.2f dB, Dmax %.1f m, volume %.4g m3\n", c.name, s.excess,
                    calc.DetectionRange(s.alpha, s.excess), v);
        for (double floor : {-20.0, -30.0})
            std::printf(
                "  orientation-averaged zone / on-axis zone, beam floor %.0f dB: ka 3 %.3f, "
                "ka 4 %.3f, ka 5 %.3f\n",
                floor, OrientationShare(s, 3, floor), OrientationShare(s, 4, floor),
                OrientationShare(s, 5, floor));
        std::printf(
            "  below ground, axis horizontal at 1.5 m: %.3f; at 1.0 m: %.3f; at 3 m: %.3f\n",
            BelowGround(s, 1.5), BelowGround(s, 1.0), BelowGround(s, 3.0));
        const double r90 = Range(s, 90);
        Setting quieter = s;
        quieter.excess -= 10;
        const double r90less = Range(quieter, 90);
        std::printf("  behind the detector 10 dB below the 90 degree response: %.3f of the zone\n",
                    2.0 / 3 * std::numbers::pi * r90less * r90less * r90less / v);
        std::printf("  behind the detector at the 90 degree response: hemisphere %.4g m3 = %.3f "
                    "of the zone\n",
                    2.0 / 3 * std::numbers::pi * r90 * r90 * r90,
                    2.0 / 3 * std::numbers::pi * r90 * r90 * r90 / v);
        for (double shift : {3.0, 6.0}) {
            const Setting noisy = Make(c, shift);
            std::printf("  threshold raised %.0f dB by noise: density x %.3f\n", shift,
                        v / Volume(noisy, noisy.excess));
        }
        for (double k : {0.9, 1.1}) {
            Setting a = s;
            a.alpha *= k;
            std::printf(
                "  absorption x %.1f: volume x %.3f, Dmax x %.3f\n", k, Volume(a, a.excess) / v,
                calc.DetectionRange(a.alpha, a.excess) / calc.DetectionRange(s.alpha, s.excess));
        }
        for (double d : {-3.0, 3.0})
            std::printf("  level %+.0f dB: density x %.3f\n", d, v / Volume(s, s.excess + d));
        const BandSettings band;
        std::printf("  default band (1.645 x %.3f dB = %.2f dB): density x %.3f to x %.3f\n",
                    band.Sigma(), band.Margin(), v / Volume(s, s.excess + band.Margin()),
                    v / Volume(s, s.excess - band.Margin()));
        for (double khz : {c.kHz - 5, c.kHz + 5, c.kHz + 15}) {
            Case other = c;
            other.kHz = khz;
            const Setting o = Make(other);
            // The same source level at the other frequency.
            Setting same = o;
            same.excess = s.excess;
            std::printf("  computed at %.0f kHz instead of %.0f: volume x %.3f\n", khz, c.kHz,
                        Volume(same, same.excess) / v);
        }
        std::printf("  section area %.4g m2, volume / area %.3g m\n", SectionArea(s),
                    v / SectionArea(s));
    }
    double low = 0;
    double high = 0;
    for (double n : {0.0, 1.0, 2.0, 14.0, 1000.0}) {
        PoissonInterval90(n, low, high);
        std::printf("Poisson 90 %% for a count of %4.0f: %.4f to %.4f\n", n, low, high);
    }
    return 0;
}
