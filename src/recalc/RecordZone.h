#pragma once

// The zone of reception of the calculation record: the record's inputs go to
// the zone of calc/Zone.h, and its outline, Dmax, volume and plot scale come
// back into the record's zone fields. The zone itself knows nothing of the
// record; this is the one place that joins them.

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
