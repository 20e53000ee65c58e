#pragma once

#include "survey/SurveyNights.h"

#include <QColor>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QPainter;

// The chart of a survey's results: activity density per period against the
// time of night, one line per night on a common axis, and each night's
// sampled volume as a dashed line on an axis of its own at the right. A
// period whose volume could not be calculated breaks its lines and is
// hatched across the chart: a gap, not a zero. Where the densities carry a
// level band, it is shaded in the night's colour behind its line.

// One line of the chart: x in hours of the night (SurveyNights), y the
// density or the volume; a NaN y is a gap.
struct ChartSeries {
    QString m_Name; // the night's date, and which quantity
    QColor m_Color;
    bool m_Volume = false;
    std::vector<QPointF> m_Points;
    // A density's level band, one pair of edges per point (NaN: none there;
    // an infinite upper edge reaches the top of the chart); empty for none.
    std::vector<std::pair<double, double>> m_Band;
};

struct ResultsChartData {
    std::vector<ChartSeries> m_Series; // density of each night, then volume of each night
    std::vector<QString> m_Nights;     // the legend: the nights' dates
    std::vector<std::pair<double, double>> m_Gaps; // hours from, to of the periods not calculated
};

ResultsChartData MakeResultsChart(const std::vector<SurveyNight>& nights);

// Draws the chart to fill `size`, in the painter's units, from the same code
// for the screen, PNG and SVG.
void PaintResultsChart(QPainter& painter, const QSize& size, const ResultsChartData& chart);

namespace trelvane {

// Writes the chart as an SVG drawing when the name ends in ".svg" (any
// case), otherwise as a PNG image `magnification` times `size` in pixels.
// False when the file could not be written; an earlier file stays as it was.
inline constexpr int CHART_MAGNIFICATION = 4;

} // namespace trelvane
bool SaveResultsChart(const QString& path, const ResultsChartData& chart, const QSize& size,
                      int magnification = trelvane::CHART_MAGNIFICATION);

// The chart on screen.
class ResultsChart : public QWidget {
    Q_OBJECT

public:
    explicit ResultsChart(QWidget* parent = nullptr);
    void SetChart(ResultsChartData chart);
    const ResultsChartData& Chart() const { return m_Chart; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ResultsChartData m_Chart;
};
