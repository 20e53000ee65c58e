#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;
class QPalette;
struct CalcRecord;

// The zone of reception as the main window shows it: a square of light blue
// with a grey grid, the detector at the middle of its bottom edge and its axis
// pointing up, the outline in red and a sunken border round it. The square
// stands for PLOT_SIZE units of the record's plot scale (calc/PlotScale.h),
// one unit to a pixel.

namespace trelvane {

// Where the square sits in the main window, in client pixels below the menu
// bar: under the zone label and above the Dmax and volume texts.
inline constexpr QRect ZONE_PLOT_RECT{QPoint(260, 140), QSize(204, 204)};

} // namespace trelvane

// Draws the plot of `record` with the square's top-left corner at
// `topLeft`, in the painter's own units. On a raster device (a window, a
// QImage) with antialiasing off and an identity or translating transform the
// pixels are exactly those of the window's plot; pixelExact false draws
// antialiased lines instead, for a painter scaled to a finer device. The
// sunken border takes its shades from `palette` as the window's own frames
// do. Nothing of the zone is drawn while m_ZoneValid is 0: only the
// background, grid and centre lines. The outline is cut at the edge of the
// area inside the border, so a zone larger than the square shows the part
// that crosses it.
void PaintZonePlot(QPainter& painter, const CalcRecord& record, const QPoint& topLeft,
                   const QPalette& palette, bool pixelExact = true);

// The plot for a report: the zone text above the square, the Dmax and volume
// texts and the square's side ("Height = ...") below it, in report units
// (ZoneReportSize()), drawn as lines at whatever scale the painter has.
QSize ZoneReportSize();
void PaintZoneReport(QPainter& painter, const CalcRecord& record, const QPalette& palette);

namespace trelvane {

inline constexpr int REPORT_MAGNIFICATION = 4;
inline constexpr int REPORT_UNITS_PER_INCH = 96;

} // namespace trelvane

// Writes the report to `path` as an SVG drawing when the name ends in ".svg"
// (any case), its size that of the report units at REPORT_UNITS_PER_INCH,
// otherwise as a PNG image, REPORT_MAGNIFICATION times the report units.
// False when the file could not be written.
bool SaveZoneReport(const QString& path, const CalcRecord& record, const QPalette& palette);
