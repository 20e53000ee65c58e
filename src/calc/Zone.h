#pragma once

// The zone of reception: the air around the detector in which a call of the
// given source level still arrives above the detector's threshold. It is built
// in one plane through the detector's axis, for directions from -90 to +90
// degrees off the axis, and revolved about the axis for the volume.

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
