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
// only the ranges and allocates nothing.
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
    double Volume(double diameter, double wavelength, double absorption, double excess) const;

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
    };
    // The one walk round the directions behind Volume and Outline; fills
    // outline when it is given.
    double Sweep(double diameter, double wavelength, double absorption, double excess,
                 ZoneOutline* outline) const;

    std::vector<Direction> m_Directions;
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
