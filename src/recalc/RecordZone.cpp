/*
 * Works out the zone for a calculation record: it clears the old results, picks the source of
 * directions, lends the record's four arrays to a ZoneOutline and copies the totals back on
 * success. The swaps before and after ComputeZoneOutline form a pair, so no return may come
 * between them.
 */
#include "recalc/RecordZone.h"

#include "calc/Zone.h"
#include "files/Detector.h"
#include "recalc/CalcRecord.h"

#include <utility>

int ComputeZone(CalcRecord& record, const Detector& detector)
{
    // Cleared up front, so the failure return below leaves no figures from an earlier zone.
    record.m_ZoneDmax = 0;
    record.m_ZoneVolume = 0;
    record.m_ZoneFromDetector = 0;

    const bool fromDetector =
        record.m_UseDet && detector.m_DirectionCount >= 1 && record.m_UsePolar;
    const ZoneDirections directions = fromDetector ? ZoneDirections(detector) : ZoneDirections();

    // The record's arrays lend their room to the outline and take it back
    // filled, so a zone allocates no more than the record reserved.
    ZoneOutline outline;
    std::swap(outline.m_Angle, record.m_ZoneAngle);
    std::swap(outline.m_Distance, record.m_ZoneDistance);
    std::swap(outline.m_Lateral, record.m_ZoneLateral);
    std::swap(outline.m_Forward, record.m_ZoneForward);
    const bool computed = ComputeZoneOutline(directions, record.m_F, record.m_Vs, record.m_Diam,
                                             record.m_AA, record.m_Se, outline);
    // Taken back before computed is tested, so a failed run also returns the arrays to the record.
    std::swap(outline.m_Angle, record.m_ZoneAngle);
    std::swap(outline.m_Distance, record.m_ZoneDistance);
    std::swap(outline.m_Lateral, record.m_ZoneLateral);
    std::swap(outline.m_Forward, record.m_ZoneForward);
    record.m_ZoneCount = static_cast<int>(record.m_ZoneAngle.size());
    if (!computed)
        return 0;

    record.m_ZoneFromDetector = fromDetector ? 1 : 0;
    record.m_PlotScale = PlotScaleFor(record.m_Scale, outline);
    record.m_ZoneDmax = outline.m_Dmax;
    record.m_ZoneVolume = outline.m_Volume;
    return 1;
}
