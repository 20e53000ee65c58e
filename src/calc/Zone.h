#pragma once

// The zone of reception: the air around the detector in which a call of the
// given source level still arrives above the detector's threshold. It is built
// in one plane through the detector's axis and revolved about the axis for
// the volume.
//
// One rule gives every zone, in the window, `trelvane-cli zone` and a survey
// run alike: the outline runs through the directions in order (every whole
// degree from -90 to +90 for the piston model, or every entry of the
// detector's direction table as measured, in table order, also entries
// beyond +-90 degrees, which lie behind the detector), and each pair of
// neighbouring points sweeps a slice as it revolves about the axis. A pair
// on opposite sides of the axis is split where the straight line between
// them crosses it, and slices of any size count: none of the user's
// measured directions is left out of the volume.

#include <cstddef>
#include <cstdint>
#include <vector>

class Detector;

// A zone's outline and what it gives. The four arrays hold one element per
// point, in the order of the directions.
struct ZoneOutline {
    std::vector<double> m_Angle;    // degrees off the axis
    std::vector<double> m_Distance; // detection distance, m
    std::vector<double> m_Lateral;  // offset across the axis, m, negative on the negative side
    std::vector<double> m_Forward;  // offset along the axis, m, negative behind the detector
    double m_Dmax = 0;              // largest distance, m
    double m_Volume = 0;            // m^3
    // Largest offsets from the detector across the axis, ahead of it and
    // behind it, m, each at least 0: what a plot must show.
    double m_Across = 0;
    double m_Ahead = 0;
    double m_Behind = 0;

    void Clear();
};

// The directions of a zone, prepared once for the many zones of a run: what
// their angles give (the sines of the piston response and of the revolved
// slices) does not change from one period to the next, so a volume computes
// only the ranges and allocates nothing after the first.
//
// Directions that share their level share their range, which is solved once
// per zone: the piston response is even in the sine of the angle, so each
// angle of the theory and its mirror image across the axis (and the rows of
// a direction table with one loss) take one solve. The recent volumes are
// kept with their exact arguments, and the same arguments give the kept
// volume without a solve: periods of identical weather repeat their zones.
// Every volume and range is the one solving each direction on its own gives,
// bit for bit. Because of what it keeps, one ZoneDirections serves one thread
// at a time.
class ZoneDirections {
public:
    // The piston model of the microphone: every whole degree from -90 to +90.
    ZoneDirections();
    // The detector's direction table as loaded, every entry in table order.
    explicit ZoneDirections(const Detector& detector);

    // Volume of the zone, m^3; -1.0 on failure (see the failure convention
    // in calc/SKcalc.h).
    // diameter: m (0 < D <= 10)   wavelength: m (0 < lambda <= 1e6)
    // absorption: dB/m (0..1000)  excess: dB (a negative excess gives the 1 cm sphere)
    // A detector's table uses neither the diameter nor the wavelength; an
    // empty table gives 0.
    // axisRange, when given, receives SKcalc::DetectionRange(absorption,
    // excess), the range on the axis (Dmax), which the zone mostly solves
    // anyway: the same value, INVALID_VALUE included.
    double Volume(double diameter, double wavelength, double absorption, double excess,
                  double* axisRange = nullptr) const;

    // The whole zone, for a window or a report: as Volume, and the outline
    // with its Dmax and extents besides. False on failure; the outline then
    // holds the points built before it.
    bool Outline(double diameter, double wavelength, double absorption, double excess,
                 ZoneOutline& outline) const;

private:
    struct Direction {
        double angle;          // degrees
        double loss;           // below the on-axis response, dB (0 for the theory)
        double sine;           // of the angle
        double cosine;         // of the angle
        double sineToPrevious; // of (previous angle - this angle); unused for the first
        std::size_t level;     // index into m_Levels
    };
    // A volume kept with its arguments, as their bits.
    struct KeptVolume {
        std::uint64_t key[4] = {};
        double volume = 0;
        double axisRange = 0;
        bool used = false;
        bool hasAxisRange = false;
    };
    // The level of a direction is that of every direction with the same
    // key: for the theory the absolute sine (the response is even in it),
    // for a table the loss. Adds the key when it is new.
    std::size_t LevelOf(double key);
    // The one walk round the directions behind Volume and Outline; fills
    // outline when it is given, and axisRange (when given) when the range on
    // the axis is among the levels solved.
    double Sweep(double diameter, double wavelength, double absorption, double excess,
                 ZoneOutline* outline, double* axisRange) const;
    // Volume without the kept volumes.
    double Solve(double diameter, double wavelength, double absorption, double excess,
                 double* axisRange) const;

    std::vector<Direction> m_Directions;
    std::vector<double> m_Levels; // the distinct keys, in order of first use
    // The level of the axis (the theory's sine 0, a table's loss 0), or
    // m_Levels.size() when there is none.
    std::size_t m_AxisLevel = 0;
    mutable std::vector<double> m_Ranges;   // of each level, for the zone being solved
    mutable std::vector<KeptVolume> m_Kept; // by a hash of the arguments; made on first use
    bool m_FromDetector;
    bool m_Finite = true; // every angle and loss of the table is a number
};

// The zone for the window's inputs: the outline from `directions`, after the
// window's own tests of its inputs (a diameter and wavelength the piston
// model accepts, also when a table is used; an absorption and an excess the
// range formula accepts).
// frequency: kHz   speedOfSound: m/s   diameter: mm   absorption: dB/m
// excess: dB (amplitude - threshold)
// False when a test or the zone fails; the outline's Dmax and volume are
// then 0 and its points those built before the failure.
bool ComputeZoneOutline(const ZoneDirections& directions, double frequency, double speedOfSound,
                        double diameter, double absorption, double excess, ZoneOutline& outline);

// Plot units per metre for a graph scale choice (calc/PlotScale.h): a fixed
// scale, or for the fitted choice the square fitted to the outline's
// extents, the part behind the detector included.
double PlotScaleFor(int scale, const ZoneOutline& outline);
