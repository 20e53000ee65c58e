#include "ui/ZonePlot.h"

#include "calc/PlotScale.h"
#include "recalc/CalcRecord.h"
#include "recalc/ZoneCaption.h"
#include "ui/SavePicture.h"

#include <QFont>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QRegion>

#include <algorithm>
#include <cmath>

using namespace trelvane;

namespace {

const QColor BACKGROUND(192, 192, 255);
const QColor GRID(128, 128, 128);
const QColor AXIS(0, 0, 0);
const QColor OUTLINE(255, 0, 0);

// Offsets within the square, in pixels.
constexpr int BORDER = 2;          // sunken border, inside the square
constexpr int GRID_FIRST = BORDER; // first grid line, the inner area's first row/column
constexpr int GRID_STEP = 20;      // a tenth of the inner side
constexpr int GRID_LINES = 10;
constexpr int LINE_INSET = 3; // grid and axis lines stop this far from the edge
constexpr int AXIS_OFFSET = BORDER + static_cast<int>(PLOT_HALF_WIDTH); // 102: the centre lines

// Lines drawn as the window draws them: a current position, and a line to a
// point that paints every pixel of the line except that point itself, so
// that a polyline paints each of its corners once and leaves its last point
// bare. Qt's aliased lines paint both ends (square cap) or leave out the end
// further down or right (flat cap), whichever way the line was drawn; here a
// line is drawn with both ends and its end pixel is clipped away. A vector
// device gets the plain line: it has no pixels to leave out.
class LinePen {
public:
    // pixelExact false draws plain lines on any device, as for a vector one.
    LinePen(QPainter& painter, const QPoint& topLeft, bool pixelExact)
        : m_Painter(painter), m_TopLeft(topLeft),
          m_Raster(pixelExact && painter.paintEngine() &&
                   painter.paintEngine()->type() == QPaintEngine::Raster)
    {
    }

    void Select(const QColor& colour)
    {
        QPen pen(colour, 1);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        m_Painter.setPen(pen);
    }

    // Points are offsets from the square's top-left corner.
    void MoveTo(const QPoint& to) { m_At = to; }

    // withEnd paints the end point as well: a line cut at the edge of the
    // area ends there, with nothing after it to paint that point.
    void LineTo(const QPoint& to, bool withEnd = false)
    {
        const QPoint from = m_At;
        m_At = to;
        if (from == to)
            return; // a line of no length paints nothing
        const QPoint a = m_TopLeft + from;
        const QPoint b = m_TopLeft + to;
        if (!m_Raster) {
            // Through the middles of the pixels the window paints, so the
            // lines lie where the window shows them, at any scale.
            const QPointF middle(0.5, 0.5);
            m_Painter.drawLine(QPointF(a) + middle, QPointF(b) + middle);
            return;
        }
        // The clip is in the painter's own units, like the line, so a
        // translated painter keeps the end pixel out as well.
        // Built from its corners: QRect::normalized would drop a row or
        // column of a rectangle given the wrong way round.
        const QRect span(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                         QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        m_Painter.save();
        const QRegion end = withEnd ? QRegion() : QRegion(QRect(b, QSize(1, 1)));
        m_Painter.setClipRegion(QRegion(span) - end, Qt::IntersectClip);
        m_Painter.drawLine(a, b);
        m_Painter.restore();
    }

private:
    QPainter& m_Painter;
    QPoint m_TopLeft;
    bool m_Raster;
    QPoint m_At;
};

// The window's rule for a plot coordinate across the axis: the nearest whole
// unit, halves away from zero.
double RoundAcross(double units)
{
    return units < 0 ? std::ceil(units - 0.5) : std::floor(units + 0.5);
}

// Along the axis the window takes the integer part of the value plus a half:
// halves go up, but a point less than half a unit behind the detector still
// lands on the detector's row.
double RoundForward(double units)
{
    return std::trunc(units + 0.5);
}

// The inner area the outline is kept to, in offsets from the square's
// corner: its first and last rows and columns of pixels, both in it.
constexpr double INNER_FIRST = BORDER;
constexpr double INNER_LAST = BORDER + PLOT_SIZE - 1;

// Tested in doubles, so a point far outside (or not a number) is simply
// outside, never an overflowed integer.
bool InInnerArea(double x, double y)
{
    return x >= INNER_FIRST && x <= INNER_LAST && y >= INNER_FIRST && y <= INNER_LAST;
}

// Cuts the segment a-b to the part inside the inner area (Liang-Barsky), in
// doubles; false when no part of it lies inside, or an end is not a number.
// cutEnd tells whether b was moved to the edge.
bool ClipToInnerArea(double& ax, double& ay, double& bx, double& by, bool& cutEnd)
{
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
        return false;
    const double dx = bx - ax;
    const double dy = by - ay;
    double enter = 0;
    double leave = 1;
    // Each edge as p * t <= q: the part of the segment on the area's side.
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {ax - INNER_FIRST, INNER_LAST - ax, ay - INNER_FIRST, INNER_LAST - ay};
    for (int edge = 0; edge < 4; ++edge) {
        if (p[edge] == 0) {
            if (q[edge] < 0)
                return false; // parallel to this edge and outside it
            continue;
        }
        const double t = q[edge] / p[edge];
        if (p[edge] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    if (enter > leave)
        return false;
    const double x0 = ax, y0 = ay;
    ax = x0 + enter * dx;
    ay = y0 + enter * dy;
    bx = x0 + leave * dx;
    by = y0 + leave * dy;
    cutEnd = leave < 1;
    return true;
}

// A clipped end on the pixel it falls in, kept inside the area.
QPoint InnerPixel(double x, double y)
{
    const auto pixel = [](double v) {
        return static_cast<int>(std::clamp(std::floor(v + 0.5), INNER_FIRST, INNER_LAST));
    };
    return QPoint(pixel(x), pixel(y));
}

// The number of outline points the record holds in all its arrays.
size_t OutlineCount(const CalcRecord& record)
{
    return std::min({static_cast<size_t>(std::max(record.m_ZoneCount, 0)),
                     record.m_ZoneLateral.size(), record.m_ZoneForward.size()});
}

// The detector's row: the inner area's bottom edge, outside it; raised by
// what the zone reaches behind the detector (a direction table beyond
// +-90 degrees), so that the whole zone the volume counts is drawn.
double DetectorRow(const CalcRecord& record)
{
    double behind = 0; // plot units
    for (size_t i = 0, count = OutlineCount(record); i < count; ++i)
        behind = std::fmax(behind, -record.m_PlotScale * record.m_ZoneForward[i]);
    // A fixed scale keeps at least the front half of the square ahead of it.
    const double highest = record.m_Scale == FITTED_SCALE_CHOICE ? PLOT_SIZE : PLOT_HALF_WIDTH;
    return BORDER + PLOT_SIZE - RoundForward(std::fmin(behind, highest));
}

// The detector's place: a black square of DETECTOR_MARK pixels centred on
// it, as much of it as lies in the inner area (the upper half when the
// detector stands on the bottom edge). Drawn under the outline.
constexpr int DETECTOR_MARK = 5;

void DrawDetector(QPainter& painter, const QPoint& topLeft, const CalcRecord& record)
{
    const int half = DETECTOR_MARK / 2;
    const QRect mark(AXIS_OFFSET - half, static_cast<int>(DetectorRow(record)) - half,
                     DETECTOR_MARK, DETECTOR_MARK);
    const QRect inner(static_cast<int>(INNER_FIRST), static_cast<int>(INNER_FIRST),
                      static_cast<int>(PLOT_SIZE), static_cast<int>(PLOT_SIZE));
    painter.fillRect(mark.intersected(inner).translated(topLeft), AXIS);
}

// The outline point by point, each segment between neighbours drawn as far
// as it lies inside the inner area: a zone larger than the square shows the
// parts that cross it. Where both ends lie inside the segment continues the
// line, so an outline wholly inside is one polyline.
void DrawOutline(LinePen& pen, const CalcRecord& record)
{
    const size_t count = OutlineCount(record);
    const double detectorX = AXIS_OFFSET;
    const double detectorY = DetectorRow(record);
    bool penAtPrevious = false; // the pen stands on the previous point
    double previousX = 0;
    double previousY = 0;
    for (size_t i = 0; i < count; ++i) {
        const double x = detectorX + RoundAcross(record.m_PlotScale * record.m_ZoneLateral[i]);
        const double y = detectorY - RoundForward(record.m_PlotScale * record.m_ZoneForward[i]);
        const bool inside = InInnerArea(x, y);
        if (i > 0) {
            double ax = previousX, ay = previousY, bx = x, by = y;
            bool cutEnd = false;
            if (penAtPrevious && inside) {
                pen.LineTo(QPoint(static_cast<int>(x), static_cast<int>(y)));
            } else if (ClipToInnerArea(ax, ay, bx, by, cutEnd)) {
                pen.MoveTo(InnerPixel(ax, ay));
                pen.LineTo(InnerPixel(bx, by), cutEnd);
            }
        }
        if (inside && !(i > 0 && penAtPrevious))
            pen.MoveTo(QPoint(static_cast<int>(x), static_cast<int>(y)));
        penAtPrevious = inside;
        previousX = x;
        previousY = y;
    }
}

// A sunken frame two pixels wide just inside `rect`: the outer ring dark at
// the top and left and light at the bottom and right, the inner ring darker
// and lighter still, the corners at the bottom left and top right going to
// the light side, as the window's own sunken frames look.
void DrawSunkenBorder(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    const auto ring = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    ring(rect, palette.color(QPalette::Dark), palette.color(QPalette::Light));
    ring(rect.adjusted(1, 1, -1, -1), palette.color(QPalette::Shadow),
         palette.color(QPalette::Midlight));
}

// Report layout, in report units.
constexpr int REPORT_MARGIN = 10;
constexpr int REPORT_LINE = 14; // height of a line of text
constexpr int REPORT_FONT_PIXELS = 11;
// The caption below: what the picture shows, in a smaller face, wrapped.
constexpr int CAPTION_FONT_PIXELS = 9;
constexpr int CAPTION_LINES = 9; // room for the four lines, each wrapped once

} // namespace

void PaintZonePlot(QPainter& painter, const CalcRecord& record, const QPoint& topLeft,
                   const QPalette& palette, bool pixelExact)
{
    const int side = ZONE_PLOT_RECT.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, !pixelExact);
    painter.fillRect(QRect(topLeft, QSize(side, side)), BACKGROUND);

    LinePen pen(painter, topLeft, pixelExact);
    pen.Select(GRID);
    // Measured as the window measures its rectangles: the right and bottom
    // edges lie just outside the square.
    const int bottom = side;
    const int right = side;
    for (int i = 0; i < GRID_LINES; ++i) {
        const int k = GRID_FIRST + i * GRID_STEP;
        pen.MoveTo(QPoint(k, bottom - LINE_INSET));
        pen.LineTo(QPoint(k, LINE_INSET));
    }
    for (int i = 0; i < GRID_LINES; ++i) {
        const int k = GRID_FIRST + i * GRID_STEP;
        pen.MoveTo(QPoint(LINE_INSET, k));
        pen.LineTo(QPoint(right - LINE_INSET, k));
    }

    // The horizontal centre line half the side in front of the detector,
    // then the detector's axis.
    pen.Select(AXIS);
    pen.MoveTo(QPoint(LINE_INSET, AXIS_OFFSET));
    pen.LineTo(QPoint(right - LINE_INSET, AXIS_OFFSET));
    pen.MoveTo(QPoint(AXIS_OFFSET, bottom - LINE_INSET));
    pen.LineTo(QPoint(AXIS_OFFSET, LINE_INSET));

    if (record.m_ZoneValid && OutlineCount(record) > 0) {
        DrawDetector(painter, topLeft, record);
        pen.Select(OUTLINE);
        DrawOutline(pen, record);
    }

    DrawSunkenBorder(painter, QRect(topLeft, QSize(side, side)), palette);
    painter.restore();
}

QSize ZoneReportSize()
{
    const int side = ZONE_PLOT_RECT.width();
    return QSize(2 * REPORT_MARGIN + side, 2 * REPORT_MARGIN + side + 3 * REPORT_LINE +
                                               CAPTION_LINES * (CAPTION_FONT_PIXELS + 3));
}

void PaintZoneReport(QPainter& painter, const CalcRecord& record, const QPalette& palette)
{
    const QSize size = ZoneReportSize();
    const int side = ZONE_PLOT_RECT.width();
    const QPoint plotAt(REPORT_MARGIN, REPORT_MARGIN + REPORT_LINE);

    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);

    // Drawn at the device's own resolution, as lines: a magnified report
    // shows sharp lines, not the window's pixels made larger.
    PaintZonePlot(painter, record, plotAt, palette, false);

    QFont font = painter.font();
    font.setPixelSize(REPORT_FONT_PIXELS);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const int textWidth = side;
    const auto line = [&](int y, const std::string& text, Qt::Alignment alignment) {
        painter.drawText(QRect(REPORT_MARGIN, y, textWidth, REPORT_LINE),
                         alignment | Qt::AlignVCenter, QString::fromStdString(text));
    };
    line(REPORT_MARGIN, record.m_ZoneText, Qt::AlignLeft);
    const int below = plotAt.y() + side + REPORT_MARGIN / 2;
    line(below, record.m_DmaxText, Qt::AlignLeft);
    line(below + REPORT_LINE, record.m_VolText, Qt::AlignLeft);
    const QString height = QString::fromStdString(record.m_HeightText).trimmed();
    if (!height.isEmpty())
        line(below, "Height = " + height.toStdString(), Qt::AlignRight);
    line(below + REPORT_LINE, GridSquareText(record.m_Scale, record.m_PlotScale), Qt::AlignRight);

    QString caption;
    for (const std::string& text : ZoneCaption(record))
        caption += QString::fromStdString(text) + QLatin1Char('\n');
    font.setPixelSize(CAPTION_FONT_PIXELS);
    painter.setFont(font);
    const int captionTop = below + 2 * REPORT_LINE + REPORT_MARGIN / 2;
    painter.drawText(QRect(REPORT_MARGIN, captionTop, textWidth, size.height() - captionTop),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption.trimmed());
    painter.restore();
}

bool SaveZoneReport(const QString& path, const CalcRecord& record, const QPalette& palette)
{
    // An SVG's unit is a pixel of a screen at REPORT_UNITS_PER_INCH.
    return SavePicture(path, ZoneReportSize(), REPORT_MAGNIFICATION, REPORT_UNITS_PER_INCH,
                       QStringLiteral("Zone of reception"),
                       [&](QPainter& painter) { PaintZoneReport(painter, record, palette); });
}
