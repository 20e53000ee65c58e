/*
 * Turns the nights of a survey into a chart with density on the left axis and volume on the right,
 * over shared hours of the night. MakeResultsChart flattens the nights into series, night names
 * and gaps; PaintResultsChart draws that data at a given size and holds all the layout. The widget
 * and SaveResultsChart both paint through it, so screen and saved picture follow the same rules.
 * NaN marks a value that was not calculated: it is kept in the series and breaks the lines and
 * bands when they are drawn.
 */
#include "ui/ResultsChart.h"

#include "survey/SurveyResults.h"
#include "ui/SavePicture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <utility>

namespace {

// Colours told apart with every common form of colour blindness, and on
// paper in grey.
const QColor NIGHT_COLOURS[] = {QColor(0, 114, 178),   QColor(213, 94, 0),  QColor(0, 158, 115),
                                QColor(204, 121, 167), QColor(230, 159, 0), QColor(86, 180, 233),
                                QColor(0, 0, 0)};

// A survey of more nights than NIGHT_COLOURS holds colours them along a
// ramp by date instead, from deep blue to orange, every step still dark
// enough on white: no two nights share a colour, and the order of the
// colours is the order of the dates.
const QColor NIGHT_RAMP[] = {QColor(13, 8, 135), QColor(106, 0, 168), QColor(177, 42, 144),
                             QColor(225, 100, 98), QColor(240, 150, 40)};

// Up to seven nights take their colour straight from the table; more are spread evenly over the
// ramp and blended between its neighbouring colours. For night 3 of 9, at is 3 / 8 * 4 = 1.5,
// halfway between ramp colours 1 and 2. night must be below nights.
QColor NightColour(std::size_t night, std::size_t nights)
{
    if (nights <= std::size(NIGHT_COLOURS))
        return NIGHT_COLOURS[night];
    const double at = double(night) / double(nights - 1) * double(std::size(NIGHT_RAMP) - 1);
    // The last night lands exactly on the ramp's end, at = 4; held to 3, from still has a
    // neighbour above it and t becomes 1, which gives the end colour.
    const std::size_t from = std::min(static_cast<std::size_t>(at), std::size(NIGHT_RAMP) - 2);
    const double t = at - double(from);
    const QColor& a = NIGHT_RAMP[from];
    const QColor& b = NIGHT_RAMP[from + 1];
    return QColor::fromRgbF(float(a.redF() + t * (b.redF() - a.redF())),
                            float(a.greenF() + t * (b.greenF() - a.greenF())),
                            float(a.blueF() + t * (b.blueF() - a.blueF())));
}

const char* const X_TITLE = "Time of night (local time)";
// The "³" is not ASCII, so the titles are drawn through fromUtf8.
const char* const DENSITY_TITLE = "Activity density (per million m³)";
const char* const VOLUME_TITLE = "Sampled volume (m³)";

// Space round the plot, in the painter's units.
const double LEFT = 78;
const double RIGHT = 84;
const double BOTTOM = 46;
const double TOP_GAP = 10; // between the legend and the plot
const double LEGEND_ROW = 18;
// The number of steps aimed at; rounding the step up can leave fewer on the axis.
const int TICKS = 5;
// Counted over all series together, density and volume; above this the lines are drawn without
// markers.
const std::size_t MARKED_POINTS = 2000;

// A round step of about span / ticks: 1, 2 or 5 times a power of ten.
double NiceStep(double span, int ticks)
{
    // Written this way round so that NaN is caught along with zero and negative spans, for which
    // the logarithm below has no use.
    if (!(span > 0))
        return 1;
    // A span of 1800 over 5 ticks gives rough = 360 and power = 100; 100 and 200 are too small, so
    // the step is 500.
    const double rough = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0})
        if (rough <= m * power)
            return m * power;
    // Reached when rough lies above 5 times the power: 37 / 5 = 7.4 gives a step of 10.
    return 10 * power;
}

// The largest value of the series of one kind, NaNs passed over.
double Largest(const ResultsChartData& chart, bool volume)
{
    // Stays 0 when there are no finite values, and NiceStep then answers with a step of 1.
    double largest = 0;
    for (const ChartSeries& s : chart.m_Series)
        if (s.m_Volume == volume) {
            for (const QPointF& p : s.m_Points)
                if (std::isfinite(p.y()))
                    largest = std::max(largest, p.y());
            // The upper edge of the level band counts too, so the axis leaves room for it; an
            // infinite edge is passed over, or the axis would have no end.
            for (const auto& [low, high] : s.m_Band)
                if (std::isfinite(high))
                    largest = std::max(largest, high);
        }
    return largest;
}

// A round tick value as it reads best: "0.5", "2000", "150000". Steps of 1
// and more are whole numbers.
QString AxisText(double value)
{
    return value >= 1 ? QString::number(value, 'f', 0) : QString::number(value, 'g', 3);
}

QString HourText(double hours)
{
    // Hours run on past midnight in the chart's data, so 26 is shown as 02:00 and 24 as 00:00.
    const int hour = static_cast<int>(std::lround(hours)) % 24;
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

// One entry of the legend, drawn as a short line (or a hatched swatch) and
// its text; the entries run from left to right, wrapped into rows.
struct LegendEntry {
    QString text;
    QColor color;
    // Qt::NoPen stands for the hatched swatch of the gaps.
    Qt::PenStyle style;
    bool shaded = false; // a swatch of the level band's shading
};

// The level band: the night's colour, mostly see-through.
const int BAND_ALPHA = 48;

bool HasBand(const ResultsChartData& chart)
{
    for (const ChartSeries& s : chart.m_Series)
        if (!s.m_Band.empty())
            return true;
    return false;
}

std::vector<LegendEntry> LegendEntries(const ResultsChartData& chart)
{
    std::vector<LegendEntry> entries;
    const std::size_t nights = chart.m_Nights.size();
    // The same limit as in NightColour: up to it every night has an entry of its own, beyond it
    // the ramp is explained by three. With 10 nights those are the first, the one at index 5 and
    // the last.
    if (nights <= std::size(NIGHT_COLOURS)) {
        for (std::size_t i = 0; i < nights; ++i)
            entries.push_back({chart.m_Nights[i], NightColour(i, nights), Qt::SolidLine, false});
    } else {
        // The ramp by its two ends, with the middle night between them, so
        // a long survey still leaves room for the plot.
        const std::size_t middle = nights / 2;
        entries.push_back({chart.m_Nights.front() + QStringLiteral(" (first)"),
                           NightColour(0, nights), Qt::SolidLine, false});
        entries.push_back(
            {chart.m_Nights[middle], NightColour(middle, nights), Qt::SolidLine, false});
        entries.push_back({chart.m_Nights.back() +
                               QStringLiteral(" (last; %1 nights, colour by date)").arg(nights),
                           NightColour(nights - 1, nights), Qt::SolidLine, false});
    }
    // Grey, because these entries explain the line style, which is the same for every night's
    // colour.
    entries.push_back({QStringLiteral("density"), Qt::darkGray, Qt::SolidLine, false});
    entries.push_back({QStringLiteral("volume"), Qt::darkGray, Qt::DashLine, false});
    if (HasBand(chart))
        entries.push_back({QStringLiteral("90 % level band"), Qt::darkGray, Qt::SolidLine, true});
    if (!chart.m_Gaps.empty())
        entries.push_back({QStringLiteral("not calculated"), Qt::lightGray, Qt::NoPen, false});
    return entries;
}

const double SWATCH = 22;

double EntryWidth(const QFontMetricsF& metrics, const LegendEntry& entry)
{
    // The swatch, 6 units to the text, the text, and 18 units of space before the next entry.
    return SWATCH + 6 + metrics.horizontalAdvance(entry.text) + 18;
}

// Counts the rows before anything is drawn, since the plot's top depends on them. The wrapping
// must match the legend loop in PaintResultsChart, or the legend would run into the plot or leave
// a hole above it. With a width of 300, three entries of 120 take two rows.
int LegendRows(const QFontMetricsF& metrics, const std::vector<LegendEntry>& entries, double width)
{
    int rows = 1;
    double x = 0;
    for (const LegendEntry& e : entries) {
        const double w = EntryWidth(metrics, e);
        // The test on x keeps an entry wider than the whole row on a row of its own instead of
        // opening an empty one before it.
        if (x > 0 && x + w > width) {
            ++rows;
            x = 0;
        }
        x += w;
    }
    return rows;
}

// markers: a dot (density) or a square (volume) at every point.
void DrawSeries(QPainter& painter, const ChartSeries& series, const QRectF& plot, double xFrom,
                double xTo, double yTop, bool markers)
{
    // The painter's y grows downwards, so values are measured up from the plot's bottom. The
    // caller makes sure that xTo is above xFrom and yTop above zero.
    auto at = [&](const QPointF& p) {
        return QPointF(plot.left() + (p.x() - xFrom) / (xTo - xFrom) * plot.width(),
                       plot.bottom() - p.y() / yTop * plot.height());
    };
    QPen pen(series.m_Color, series.m_Volume ? 1.5 : 2.2,
             series.m_Volume ? Qt::DashLine : Qt::SolidLine);
    // The default square cap lengthens each dash at both ends and would eat into the spaces of the
    // dashed volume lines.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Segment by segment rather than as one path: a long survey's lines
    // then draw in a moment, where one stroked path of thousands of points
    // takes seconds.
    std::vector<QLineF> segments;
    // Starts at the second point, so a series of none or one gives no segment. A point between two
    // gaps has no line either and shows by its marker alone.
    for (std::size_t i = 1; i < series.m_Points.size(); ++i) {
        const QPointF& a = series.m_Points[i - 1];
        const QPointF& b = series.m_Points[i];
        if (std::isfinite(a.y()) && std::isfinite(b.y())) // a gap breaks the line
            segments.emplace_back(at(a), at(b));
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(segments.data(), static_cast<int>(segments.size()));
    if (!markers)
        return;
    // A solid pen again, or the outlines of the volume squares would be dashed.
    painter.setPen(QPen(series.m_Color, 1.2));
    painter.setBrush(series.m_Volume ? QBrush(Qt::white) : QBrush(series.m_Color));
    for (const QPointF& p : series.m_Points) {
        if (!std::isfinite(p.y()))
            continue;
        const QPointF c = at(p);
        if (series.m_Volume)
            painter.drawRect(QRectF(c.x() - 2.5, c.y() - 2.5, 5, 5));
        else
            painter.drawEllipse(c, 3, 3);
    }
}

// The level band of a density series: one shaded shape per run of
// neighbouring points that have both edges, an unbounded edge at the top.
void DrawBand(QPainter& painter, const ChartSeries& series, const QRectF& plot, double xFrom,
              double xTo, double yTop)
{
    // A series without a band has an empty list and ends here; past this line the two lists can
    // share one index.
    if (series.m_Band.size() != series.m_Points.size())
        return;
    // Holding y to 5 % above the axis turns an infinite upper edge into a point that can be drawn;
    // the clip set in PaintResultsChart cuts the shape off just outside the plot.
    auto at = [&](double x, double y) {
        return QPointF(plot.left() + (x - xFrom) / (xTo - xFrom) * plot.width(),
                       plot.bottom() - std::min(y, yTop * 1.05) / yTop * plot.height());
    };
    QColor shade = series.m_Color;
    shade.setAlpha(BAND_ALPHA);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    std::size_t i = 0;
    const std::size_t n = series.m_Points.size();
    while (i < n) {
        std::size_t end = i;
        // Tests for NaN and not for finite values, so an unbounded edge stays part of the run.
        while (end < n && !std::isnan(series.m_Band[end].first) &&
               !std::isnan(series.m_Band[end].second))
            ++end;
        if (end > i) {
            QPolygonF shape;
            // The upper edges from left to right, then the lower edges back again, make one closed
            // outline.
            for (std::size_t k = i; k < end; ++k)
                shape << at(series.m_Points[k].x(), series.m_Band[k].second);
            // The index is lowered after the comparison, so the loop covers end - 1 down to i and
            // stops correctly even when i is 0, where an unsigned index could not go below.
            for (std::size_t k = end; k-- > i;)
                shape << at(series.m_Points[k].x(), series.m_Band[k].first);
            if (end - i == 1) { // a lone period: a short bar round its point
                const QPointF top = shape[0];
                const QPointF bottom = shape[1];
                painter.drawRect(QRectF(top.x() - 3, top.y(), 6, bottom.y() - top.y()));
            } else {
                painter.drawPolygon(shape);
            }
        }
        // Steps over the point that ended the run. If point 2 of 5 lacks an edge, the runs are 0
        // to 1 and 3 to 4.
        i = end + 1;
    }
}

} // namespace

// Makes two passes over the nights, density first and then volume, so two nights give the series
// D1, D2, V1, V2. Both series of a night take the same colour, from the night's index, which is
// also its place in m_Nights; the legend relies on that match.
ResultsChartData MakeResultsChart(const std::vector<SurveyNight>& nights)
{
    ResultsChartData chart;
    chart.m_Series.reserve(2 * nights.size());
    for (int volume = 0; volume < 2; ++volume) {
        for (std::size_t i = 0; i < nights.size(); ++i) {
            const SurveyNight& night = nights[i];
            ChartSeries series;
            const QString date = QString::fromStdString(night.m_Date.Format("YYYY/MM/DD"));
            series.m_Name =
                date + (volume ? QStringLiteral(" volume") : QStringLiteral(" density"));
            series.m_Color = NightColour(i, nights.size());
            series.m_Volume = volume != 0;
            bool band = false;
            // One period with a lower edge is enough to give the density series a band. From then
            // on every period adds an entry, NaN or not, because DrawBand needs as many entries as
            // points.
            for (const NightPoint& p : night.m_Points)
                band = band || (!volume && !std::isnan(p.m_DensityLow));
            series.m_Points.reserve(night.m_Points.size());
            if (band)
                series.m_Band.reserve(night.m_Points.size());
            for (const NightPoint& p : night.m_Points) {
                // NaN values are stored as well, so that DrawSeries finds the gap and breaks the
                // line there.
                series.m_Points.emplace_back(p.m_Middle, volume ? p.m_Volume : p.m_Density);
                if (band)
                    series.m_Band.emplace_back(p.m_DensityLow, p.m_DensityHigh);
            }
            chart.m_Series.push_back(std::move(series));
            if (!volume)
                chart.m_Nights.push_back(date);
        }
    }
    // A gap spans the whole period, not just its middle, and belongs to no night: all nights share
    // the time axis, so their gaps are shaded together.
    for (const SurveyNight& night : nights)
        for (const NightPoint& p : night.m_Points)
            if (std::isnan(p.m_Density))
                chart.m_Gaps.emplace_back(p.m_From, p.m_To);
    return chart;
}

// Works from the outside in: the legend's rows fix the plot's rectangle, the data fix the ranges,
// then gaps, grid, labels and curves are laid over each other in that order. Sizes are in the
// painter's units, and the painter gets its state back on both ways out.
void PaintResultsChart(QPainter& painter, const QSize& size, const ResultsChartData& chart)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(0, 0, size.width(), size.height()), Qt::white);
    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    // Measured for the device being painted on, since text widths in a saved picture can differ
    // from those on the screen.
    const QFontMetricsF metrics(font, painter.device());

    const std::vector<LegendEntry> legend = LegendEntries(chart);
    const double legendWidth = size.width() - LEFT - RIGHT;
    const int rows = LegendRows(metrics, legend, legendWidth);
    // Two legend rows put the plot's top at 8 + 36 + 10 = 54.
    const double top = 8 + rows * LEGEND_ROW + TOP_GAP;
    const QRectF plot(LEFT, top, size.width() - LEFT - RIGHT, size.height() - top - BOTTOM);
    // With too little room left, the picture stays plain white; this also keeps the sizes used
    // below positive.
    if (plot.width() < 20 || plot.height() < 20) {
        painter.restore();
        return;
    }

    // Legend, wrapped above the plot.
    {
        double x = LEFT;
        double y = 8;
        for (const LegendEntry& e : legend) {
            const double w = EntryWidth(metrics, e);
            // The same wrapping rule as LegendRows, shifted by the left margin.
            if (x > LEFT && x + w > LEFT + legendWidth) {
                x = LEFT;
                y += LEGEND_ROW;
            }
            const double mid = y + LEGEND_ROW / 2;
            if (e.shaded) {
                QColor shade = e.color;
                shade.setAlpha(BAND_ALPHA * 2);
                painter.fillRect(QRectF(x, mid - 6, SWATCH, 12), shade);
            } else if (e.style == Qt::NoPen) {
                painter.fillRect(QRectF(x, mid - 6, SWATCH, 12),
                                 QBrush(QColor(150, 150, 150), Qt::BDiagPattern));
            } else {
                painter.setPen(QPen(e.color, 2.2, e.style));
                painter.drawLine(QPointF(x, mid), QPointF(x + SWATCH, mid));
            }
            painter.setPen(Qt::black);
            painter.drawText(QRectF(x + SWATCH + 6, y, w, LEGEND_ROW),
                             Qt::AlignLeft | Qt::AlignVCenter, e.text);
            x += w;
        }
    }

    // Ranges: whole hours round every period, zero up to a round top.
    double xFrom = INFINITY;
    // The range starts inside out, so the first value sets both ends; if it is still so after the
    // loops, there is neither a point nor a gap, and the axis runs from 20:00 to 06:00.
    double xTo = -INFINITY;
    for (const ChartSeries& s : chart.m_Series)
        for (const QPointF& p : s.m_Points) {
            xFrom = std::min(xFrom, p.x());
            xTo = std::max(xTo, p.x());
        }
    for (const auto& [from, to] : chart.m_Gaps) {
        xFrom = std::min(xFrom, from);
        xTo = std::max(xTo, to);
    }
    if (xFrom > xTo) {
        xFrom = 20;
        xTo = 30;
    }
    // A quarter of an hour of room before rounding outwards: a first point at 20.1 starts the axis
    // at 19, one at 20.5 at 20. Even a single point gives a range of at least an hour, so the
    // divisions by xTo - xFrom hold.
    xFrom = std::floor(xFrom - 0.25);
    xTo = std::ceil(xTo + 0.25);
    // One label an hour up to 12 hours, every second hour up to 24, then every sixth, so the
    // labels keep apart.
    const double hourStep = xTo - xFrom <= 12 ? 1 : xTo - xFrom <= 24 ? 2 : 6;

    const double densityStep = NiceStep(Largest(chart, false), TICKS);
    // Rounds up to a whole number of steps: a largest value of 1800 with steps of 500 gives 2000.
    // With no value above zero the top is one step, not zero, which would be divided by later.
    const double densityTop =
        std::max(densityStep, std::ceil(Largest(chart, false) / densityStep) * densityStep);
    const double volumeStep = NiceStep(Largest(chart, true), TICKS);
    const double volumeTop =
        std::max(volumeStep, std::ceil(Largest(chart, true) / volumeStep) * volumeStep);

    // The same mapping as in DrawSeries and DrawBand; a change to one has to be made in all three,
    // or the curves would no longer sit on the grid.
    auto xAt = [&](double hours) {
        return plot.left() + (hours - xFrom) / (xTo - xFrom) * plot.width();
    };

    // Gaps first, under everything else.
    for (const auto& [from, to] : chart.m_Gaps) {
        const QRectF band(QPointF(xAt(from), plot.top()), QPointF(xAt(to), plot.bottom()));
        painter.fillRect(band, QColor(235, 235, 235));
        painter.fillRect(band, QBrush(QColor(150, 150, 150), Qt::BDiagPattern));
    }

    // Grid and ticks.
    const QPen grid(QColor(220, 220, 220), 1);
    painter.setPen(grid);
    for (double h = xFrom; h <= xTo + 1e-9; h += hourStep)
        painter.drawLine(QPointF(xAt(h), plot.top()), QPointF(xAt(h), plot.bottom()));
    // The top is a whole number of steps, but the division may come out a hair below it, so it is
    // rounded, not cut. The count is at least 1.
    const int densityTicks = static_cast<int>(std::lround(densityTop / densityStep));
    for (int i = 0; i <= densityTicks; ++i) {
        const double y = plot.bottom() - plot.height() * i / densityTicks;
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y - 9, LEFT - 8, 18), Qt::AlignRight | Qt::AlignVCenter,
                         AxisText(i * densityStep));
    }
    // The volume axis has steps of its own, which need not meet the density grid, so it gets short
    // ticks outside the frame and no lines across the plot.
    const int volumeTicks = static_cast<int>(std::lround(volumeTop / volumeStep));
    painter.setPen(Qt::black);
    for (int i = 0; i <= volumeTicks; ++i) {
        const double y = plot.bottom() - plot.height() * i / volumeTicks;
        painter.drawLine(QPointF(plot.right(), y), QPointF(plot.right() + 4, y));
        painter.drawText(QRectF(plot.right() + 7, y - 9, RIGHT - 30, 18),
                         Qt::AlignLeft | Qt::AlignVCenter, AxisText(i * volumeStep));
    }
    for (double h = xFrom; h <= xTo + 1e-9; h += hourStep) {
        painter.drawLine(QPointF(xAt(h), plot.bottom()), QPointF(xAt(h), plot.bottom() + 4));
        painter.drawText(QRectF(xAt(h) - 30, plot.bottom() + 5, 60, 16),
                         Qt::AlignHCenter | Qt::AlignTop, HourText(h));
    }
    // Without a brush the frame is an outline and leaves the gaps and grid inside it uncovered.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    // Axis titles.
    painter.drawText(QRectF(plot.left(), plot.bottom() + 22, plot.width(), 20),
                     Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf8(X_TITLE));
    painter.save();
    // Once the origin is at the plot's middle height and the axes are turned, the text's width
    // runs along the plot's height, hence the rectangle centred on zero.
    painter.translate(14, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -8, plot.height(), 18), Qt::AlignCenter,
                     QString::fromUtf8(DENSITY_TITLE));
    painter.restore();
    painter.save();
    painter.translate(size.width() - 12, plot.center().y());
    painter.rotate(90);
    painter.drawText(QRectF(-plot.height() / 2, -8, plot.height(), 18), Qt::AlignCenter,
                     QString::fromUtf8(VOLUME_TITLE));
    painter.restore();

    if (chart.m_Series.empty()) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("No periods"));
    }

    // Set after the axes, whose labels lie outside it. The margin of 4 leaves markers on the
    // plot's edge whole, as they reach about 3 units from their point.
    painter.setClipRect(plot.adjusted(-4, -4, 4, 4));
    // Markers only while they can be told apart.
    std::size_t points = 0;
    for (const ChartSeries& s : chart.m_Series)
        points += s.m_Points.size();
    // Ten nights of 60 periods make 1200 points and get markers; twenty make 2400 and do not.
    const bool markers = points <= MARKED_POINTS;
    // All bands go down before the first line, so no night's shading covers another night's curve.
    // They use the density axis because bands belong to density series.
    for (const ChartSeries& s : chart.m_Series)
        DrawBand(painter, s, plot, xFrom, xTo, densityTop);
    for (const ChartSeries& s : chart.m_Series)
        DrawSeries(painter, s, plot, xFrom, xTo, s.m_Volume ? volumeTop : densityTop, markers);
    painter.restore();
}

bool SaveResultsChart(const QString& path, const ResultsChartData& chart, const QSize& size,
                      int magnification)
{
    // 72 units to the inch, the SVG's own default.
    return SavePicture(path, size, magnification, 72, QStringLiteral("Survey results"),
                       [&](QPainter& painter) { PaintResultsChart(painter, size, chart); });
}

ResultsChart::ResultsChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("resultsChart"));
    setAccessibleName(tr("Chart of activity density and sampled volume through the night"));
    // Leaves a plot well above the 20 units that PaintResultsChart asks for, as long as the legend
    // takes few rows.
    setMinimumSize(420, 260);
}

void ResultsChart::SetChart(ResultsChartData chart)
{
    m_Chart = std::move(chart);
    QStringList nights;
    for (const QString& night : m_Chart.m_Nights)
        nights << night;
    // The chart is painted, not made of widgets, so a screen reader has just this text to go by;
    // it is renewed with every new chart.
    setAccessibleDescription(
        tr("One line per night: %1. Density on the left axis, volume dashed on the right axis; %2 "
           "periods not calculated.")
            .arg(nights.isEmpty() ? tr("none") : nights.join(QStringLiteral(", ")))
            .arg(m_Chart.m_Gaps.size()));
    // Asks for a repaint, which reaches paintEvent later through the event loop.
    update();
}

QSize ResultsChart::sizeHint() const
{
    return QSize(760, 400);
}

void ResultsChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Laid out anew for the current size at every paint, so the legend wraps again when the window
    // is resized.
    PaintResultsChart(painter, size(), m_Chart);
}
