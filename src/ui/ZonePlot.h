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

// Where the square sits in the main window, in client pixels below the menu
// bar: under the zone label and above the Dmax and volume texts.
inline constexpr QRect ZONE_PLOT_RECT{QPoint(260, 140), QSize(204, 204)};

// Draws the plot of `record` with the square's top-left corner at
// `topLeft`, in the painter's own units. On a raster device (a window, a
// QImage) with antialiasing off and an identity or translating transform the
// pixels are exactly those of the window's plot. The sunken border takes its
// shades from `palette` as the window's own frames do. Nothing of the zone is
// drawn while m_ZoneValid is 0: only the background, grid and centre lines.
void PaintZonePlot(QPainter& painter, const CalcRecord& record, const QPoint& topLeft,
                   const QPalette& palette);

// The plot for a report: the zone text above the square, the Dmax and volume
// texts and the square's side ("Height = ...") below it, in report units
// (ZoneReportSize()). On a raster device the square is drawn at one unit to
// a pixel and magnified, so a scaled report shows the window's pixels, only
// larger; on a vector device (SVG) it is drawn as lines.
QSize ZoneReportSize();
void PaintZoneReport(QPainter& painter, const CalcRecord& record, const QPalette& palette);

// Writes the report to `path` as an SVG drawing when the name ends in ".svg"
// (any case), otherwise as a PNG image, REPORT_MAGNIFICATION times the report
// units. False when the file could not be written.
inline constexpr int REPORT_MAGNIFICATION = 3;
bool SaveZoneReport(const QString& path, const CalcRecord& record, const QPalette& palette);
