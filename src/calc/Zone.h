#pragma once

// The zone of reception: the air around the detector in which a call of the
// given source level still arrives above the detector's threshold. It is built
// in one plane through the detector's axis, for directions from -90 to +90
// degrees off the axis, and revolved about the axis for the volume.

#include <vector>

struct CalcRecord;
class Detector;

// Fills the zone fields of the record (outline, Dmax, volume, plot scale,
// source flag) from m_F (kHz), m_Vs (m/s), m_Diam (mm), m_AA (dB/m), m_Se (dB),
// m_UseDet, m_UsePolar and m_Scale. The outline comes from the detector's
// direction table when a detector is used, the "Shape" choice is on and the
// table has entries; otherwise from the piston model of the microphone.
// Returns 1 on success, 0 on failure (see the failure convention in
// calc/SKcalc.h); on failure m_ZoneDmax and m_ZoneVolume are 0, m_PlotScale is
// unchanged and the outline holds what was built so far.
int ComputeZone(CalcRecord& record, const Detector& detector);

// The one way to a zone's volume without a record, as the batch run needs it.
// The directions of a zone are prepared once for the many volumes of a run:
// what their angles give (the sines of the piston response and of the
// revolved slices) does not change from one period to the next, so a volume
// computes only the ranges and allocates nothing.
class ZoneDirections {
public:
    // The theoretical outline: every whole degree from -90 to +90, with the
    // piston response of the microphone.
    ZoneDirections();
    // The detector's direction table as loaded, every entry in table order.
    explicit ZoneDirections(const Detector& detector);

    // Volume of the zone, m^3; -1.0 on failure (see the failure convention
    // in calc/SKcalc.h).
    // diameter: m (0 < D <= 10)   wavelength: m (0 < lambda <= 1e6)
    // absorption: dB/m (0..1000)  excess: dB (a negative excess gives the 1 cm sphere)
    // The theoretical outline fails the whole volume where a slice cannot be
    // revolved (unlike ComputeZone). A detector's table uses neither the
    // diameter nor the wavelength, and every entry, also angles beyond
    // +-90 degrees; an empty table gives 0.
    double Volume(double diameter, double wavelength, double absorption, double excess) const;

private:
    struct Direction {
        double loss;           // below the on-axis response, dB (0 for the theory)
        double sine;           // of the angle
        double sineToPrevious; // of (previous angle - this angle); unused for the first
    };
    std::vector<Direction> m_Directions;
    bool m_FromDetector;
    bool m_Revolvable = true; // no neighbours straddle the axis, every angle finite
};
