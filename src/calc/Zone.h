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
// Returns 1 on success, 0 on failure; on failure m_ZoneDmax and m_ZoneVolume
// are 0, m_PlotScale is unchanged and the outline holds what was built so far.
int ComputeZone(CalcRecord& record, const Detector& detector);

// Volume of the theoretical zone, m^3, for the batch run; -1.0 on failure.
// diameter: m (0 < D <= 10)   wavelength: m (0 < lambda <= 1e6)
// absorption: dB/m (0..1000)  excess: dB (a negative excess gives the 1 cm sphere)
// Unlike ComputeZone, a slice that cannot be revolved fails the whole volume.
double TheoryVolume(double diameter, double wavelength, double absorption, double excess);

// Volume of the zone from the detector's direction table, m^3; -1.0 on failure.
// diameter: m (accepted, not used)   absorption: dB/m   excess: dB
// Every table entry is used, also angles beyond +-90 degrees; an empty table
// gives 0.
double DetectorVolume(const Detector& detector, double diameter, double absorption, double excess);

// The directions of a zone prepared once for the many volumes of a batch run:
// what their angles give (the sines of the piston response and of the
// revolved slices) does not change from one period to the next, so a volume
// computes only the ranges and allocates nothing. Volume gives exactly what
// TheoryVolume or DetectorVolume gives for the same arguments.
class ZoneDirections {
public:
    // The theoretical outline: every whole degree from -90 to +90, with the
    // piston response of the microphone.
    ZoneDirections();
    // The detector's direction table as loaded, every entry in table order.
    explicit ZoneDirections(const Detector& detector);

    // Volume of the zone, m^3; -1.0 on failure. Arguments as TheoryVolume;
    // the wavelength and diameter are not used for a detector's table.
    double Volume(double diameter, double wavelength, double absorption, double excess) const;

private:
    struct Direction {
        double loss;          // below the on-axis response, dB (0 for the theory)
        double sine;          // of the angle
        double sineToPrevious; // of (previous angle - this angle); unused for the first
    };
    std::vector<Direction> m_Directions;
    bool m_FromDetector;
    bool m_Revolvable = true; // no neighbours straddle the axis, every angle finite
};
