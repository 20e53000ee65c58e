#include "calc/PlotScale.h"
#include "calc/Zone.h"
#include "recalc/RecordZone.h"
#include "files/Detector.h"
#include "recalc/CalcRecord.h"
#include "support/TempFolder.h"
#include "ui/ZonePlot.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace trelvane;

namespace {

const QRgb RED = qRgb(255, 0, 0);
const QRgb BLUE = qRgb(192, 192, 255);
const QRgb GREY = qRgb(128, 128, 128);
const QRgb BLACK = qRgb(0, 0, 0);

// A fixed palette, so the border's shades do not depend on the style.
QPalette TestPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Dark, QColor(160, 160, 160));
    palette.setColor(QPalette::Light, QColor(255, 255, 255));
    palette.setColor(QPalette::Shadow, QColor(105, 105, 105));
    palette.setColor(QPalette::Midlight, QColor(227, 227, 227));
    return palette;
}

// (lateral, forward) in m.
using Points = std::vector<std::pair<double, double>>;

CalcRecord Zone(const Points& points, double plotScale, bool valid = true)
{
    CalcRecord record;
    record.m_ZoneValid = valid ? 1 : 0;
    record.m_PlotScale = plotScale;
    for (const auto& [lateral, forward] : points) {
        record.m_ZoneLateral.push_back(lateral);
        record.m_ZoneForward.push_back(forward);
        record.m_ZoneAngle.push_back(0);
        record.m_ZoneDistance.push_back(0);
    }
    record.m_ZoneCount = static_cast<int>(points.size());
    return record;
}

// The window's client area with the plot drawn where the window draws it.
QImage Render(const CalcRecord& record)
{
    QImage image(480, 380, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintZonePlot(painter, record, ZONE_PLOT_RECT.topLeft(), TestPalette());
    return image;
}

std::vector<QPoint> RedPixels(const QImage& image)
{
    std::vector<QPoint> red;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == RED)
                red.emplace_back(x, y);
    return red;
}

QString Where(const QPoint& p)
{
    return QString("(%1, %2)").arg(p.x()).arg(p.y());
}

} // namespace

Q_DECLARE_METATYPE(CalcRecord)
Q_DECLARE_METATYPE(Points)

class ZonePlotTest : public QObject {
    Q_OBJECT

private slots:
    // Without an outline the plot is background, grid, centre lines and
    // border, pixel for pixel, and nothing red. Each line leaves its end
    // pixel bare, as the window's lines do.
    void withoutOutline_data()
    {
        QTest::addColumn<CalcRecord>("record");
        const Points points = {{0, 0.2}, {0.1, 0.3}, {0, 0.4}};
        QTest::newRow("zone not valid") << Zone(points, 200, false);
        QTest::newRow("valid zone without points") << Zone({}, 200);
    }
    void withoutOutline()
    {
        QFETCH(CalcRecord, record);
        const QImage image = Render(record);
        QVERIFY(RedPixels(image).empty());

        const QPalette palette = TestPalette();
        struct Expect {
            int x, y;
            QRgb colour;
            const char* what;
        };
        const Expect expected[] = {
            {259, 139, qRgb(255, 255, 255), "outside the square"},
            {270, 150, BLUE, "background between grid lines"},
            // Vertical grid lines run from row 341 up to row 144.
            {282, 341, GREY, "vertical grid line, its first pixel"},
            {282, 144, GREY, "vertical grid line, its last pixel"},
            {282, 143, BLUE, "vertical grid line, end left bare"},
            {262, 300, GREY, "first vertical grid line, on the inner area's left edge"},
            {442, 300, GREY, "last vertical grid line"},
            {452, 300, BLUE, "no grid line at the right edge"},
            // Horizontal grid lines run from column 263 to column 460.
            {263, 162, GREY, "horizontal grid line, its first pixel"},
            {460, 162, GREY, "horizontal grid line, its last pixel"},
            {461, 162, BLUE, "horizontal grid line, end left bare"},
            {300, 142, GREY, "first horizontal grid line, on the inner area's top edge"},
            {300, 322, GREY, "last horizontal grid line"},
            {300, 332, BLUE, "no grid line at the bottom edge"},
            // The centre lines.
            {263, 242, BLACK, "horizontal centre line, first pixel"},
            {460, 242, BLACK, "horizontal centre line, last pixel"},
            {461, 242, BLUE, "horizontal centre line, end left bare"},
            {362, 341, BLACK, "detector's axis, first pixel"},
            {362, 144, BLACK, "detector's axis, last pixel"},
            {362, 143, BLUE, "detector's axis, end left bare"},
            {362, 242, BLACK, "centre"},
            // The sunken border.
            {300, 140, palette.color(QPalette::Dark).rgb(), "outer ring, top"},
            {260, 300, palette.color(QPalette::Dark).rgb(), "outer ring, left"},
            {300, 343, palette.color(QPalette::Light).rgb(), "outer ring, bottom"},
            {463, 300, palette.color(QPalette::Light).rgb(), "outer ring, right"},
            {260, 343, palette.color(QPalette::Light).rgb(), "outer ring, bottom left corner"},
            {463, 140, palette.color(QPalette::Light).rgb(), "outer ring, top right corner"},
            {300, 141, palette.color(QPalette::Shadow).rgb(), "inner ring, top"},
            {261, 300, palette.color(QPalette::Shadow).rgb(), "inner ring, left"},
            {300, 342, palette.color(QPalette::Midlight).rgb(), "inner ring, bottom"},
            {462, 300, palette.color(QPalette::Midlight).rgb(), "inner ring, right"},
            {464, 344, qRgb(255, 255, 255), "outside the square"},
        };
        for (const Expect& e : expected)
            QVERIFY2(image.pixel(e.x, e.y) == e.colour,
                     qPrintable(QString("%1 at %2: %3")
                                    .arg(e.what, Where(QPoint(e.x, e.y)))
                                    .arg(image.pixel(e.x, e.y), 8, 16)));
    }

    // Where a point lands: the first point of a short line straight up (or
    // along) is painted, the line's end is not. Scale 200 units per metre.
    void pointPlacement_data()
    {
        QTest::addColumn<Points>("points");
        QTest::addColumn<QPoint>("painted");
        QTest::addColumn<QPoint>("bare");
        // Across, halves round away from zero; the neighbours on either side
        // must stay free of red.
        QTest::newRow("0.5 m ahead on the axis")
            << Points{{0, 0.5}, {0, 0.55}} << QPoint(362, 242) << QPoint(362, 232);
        QTest::newRow("-0.0025 m across goes one left")
            << Points{{-0.0025, 0.5}, {-0.0025, 0.55}} << QPoint(361, 242) << QPoint(361, 232);
        QTest::newRow("+0.0025 m across goes one right")
            << Points{{0.0025, 0.5}, {0.0025, 0.55}} << QPoint(363, 242) << QPoint(363, 232);
        QTest::newRow("-0.0024 m across stays on the axis")
            << Points{{-0.0024, 0.5}, {-0.0024, 0.55}} << QPoint(362, 242) << QPoint(362, 232);
        // Along the axis: the integer part of the value plus a half.
        QTest::newRow("half a unit ahead leaves the detector's row")
            << Points{{0.1, 0.0025}, {0.15, 0.0025}} << QPoint(382, 341) << QPoint(392, 341);
        // The inner area keeps its left and top edges.
        QTest::newRow("left edge of the inner area")
            << Points{{-0.5, 0.5}, {-0.5, 0.55}} << QPoint(262, 242) << QPoint(262, 232);
        QTest::newRow("top edge of the inner area")
            << Points{{0, 1.0}, {0.05, 1.0}} << QPoint(362, 142) << QPoint(372, 142);
    }
    void pointPlacement()
    {
        QFETCH(Points, points);
        QFETCH(QPoint, painted);
        QFETCH(QPoint, bare);
        const QImage image = Render(Zone(points, 200));
        QVERIFY2(image.pixel(painted) == RED, qPrintable(Where(painted)));
        QVERIFY2(image.pixel(painted + QPoint(-1, 0)) != RED || painted.y() == bare.y(),
                 qPrintable(Where(painted + QPoint(-1, 0))));
        QVERIFY2(image.pixel(painted + QPoint(1, 0)) != RED || painted.y() == bare.y(),
                 qPrintable(Where(painted + QPoint(1, 0))));
        QVERIFY2(image.pixel(bare) != RED, qPrintable(Where(bare)));
        // A line of ten pixels: its start and the nine after it.
        QCOMPARE(RedPixels(image).size(), size_t(10));
    }

    // Points that fall on an excluded edge, or under half a unit in front of
    // the detector, with no segment between them crossing the inner area:
    // nothing is drawn.
    void pointsOutsideDrawNothing_data()
    {
        QTest::addColumn<Points>("points");
        QTest::newRow("right edge") << Points{{0.5, 0.5}, {0.5, 0.55}};
        QTest::newRow("under half a unit ahead") << Points{{0.1, 0.0024}, {0.2, 0.0024}};
        QTest::newRow("a single inside point") << Points{{0, 0.5}};
        QTest::newRow("both beside the square") << Points{{0.6, 0.5}, {0.6, 0.9}};
        QTest::newRow("not a number") << Points{{0, 0.5}, {std::nan(""), 0.5}};
    }
    void pointsOutsideDrawNothing()
    {
        QFETCH(Points, points);
        QVERIFY(RedPixels(Render(Zone(points, 200))).empty());
    }

    // An outline larger than the square: each segment is drawn as far as it
    // lies inside the inner area, never on the border or beyond it.
    void outlineClippedAtTheInnerArea()
    {
        // 1 m square. Two 45-degree runs of 20 pixels each, with a point far
        // beyond the top between them; a line across the whole square from
        // one side to the other.
        const Points points = {{0, 0.2},    {0.1, 0.3},  {0, 1.2},  {-0.1, 0.3},
                               {-0.2, 0.2}, {-0.6, 0.9}, {0.6, 0.9}};
        const QImage image = Render(Zone(points, 200));
        const std::vector<QPoint> red = RedPixels(image);
        QCOMPARE(image.pixel(362, 302), RED); // first point
        QCOMPARE(image.pixel(372, 292), RED); // on the first run
        QCOMPARE(image.pixel(382, 282), RED); // on its way to the outside point
        QCOMPARE(image.pixel(366, 142), RED); // where it leaves the inner area
        QCOMPARE(image.pixel(358, 142), RED); // where the way back enters it
        QCOMPARE(image.pixel(332, 292), RED);
        QCOMPARE(image.pixel(262, 162), RED); // the line across, at both sides
        QCOMPARE(image.pixel(461, 162), RED);
        const QRect inner(ZONE_PLOT_RECT.topLeft() + QPoint(2, 2), QSize(200, 200));
        for (const QPoint& p : red)
            QVERIFY2(inner.contains(p), qPrintable(Where(p)));
    }

    // Both kinds of zone at every scale: whatever the square holds of the
    // outline is drawn, inside the inner area only, reaching its edge where
    // the zone is larger than the square.
    void bothZoneKindsClippedAtEveryScale_data()
    {
        QTest::addColumn<bool>("detectorTable");
        QTest::addColumn<int>("scale");
        for (int scale = FITTED_SCALE_CHOICE; scale <= LAST_SCALE_CHOICE; ++scale) {
            QTest::addRow("theory, scale %d", scale) << false << scale;
            QTest::addRow("direction table, scale %d", scale) << true << scale;
        }
    }
    void bothZoneKindsClippedAtEveryScale()
    {
        QFETCH(bool, detectorTable);
        QFETCH(int, scale);
        // A call that reaches about 12 m; a table every 5 degrees whose loss
        // grows off the axis.
        CalcRecord record;
        record.m_F = 45;
        record.m_Vs = 343;
        record.m_Diam = 12;
        record.m_AA = 1.5;
        record.m_Se = 60;
        record.m_Scale = scale;
        Detector detector;
        if (detectorTable) {
            record.m_UseDet = 1;
            record.m_UsePolar = 1;
            for (int angle = -180; angle <= 180; angle += 5) {
                detector.m_DirectionAngles.push_back(angle);
                detector.m_DirectionValues.push_back(std::abs(angle) / 6.0);
                ++detector.m_DirectionCount;
            }
        }
        QCOMPARE(ComputeZone(record, detector), 1);
        QCOMPARE(record.m_ZoneFromDetector, detectorTable ? 1 : 0);
        record.m_ZoneValid = 1;

        const QImage image = Render(record);
        const QRect inner(ZONE_PLOT_RECT.topLeft() + QPoint(2, 2), QSize(200, 200));
        const std::vector<QPoint> red = RedPixels(image);
        for (const QPoint& p : red)
            QVERIFY2(inner.contains(p), qPrintable(Where(p)));
        // An outline point well inside the square: the outline shows, and
        // where the zone is larger than the square it runs to the inner
        // area's edge. The 10 m square holds part of either zone.
        const double ps = record.m_PlotScale;
        bool pointInside = false;
        for (int i = 0; i < record.m_ZoneCount; ++i)
            pointInside = pointInside ||
                          (std::abs(ps * record.m_ZoneLateral[i]) < 95 &&
                           ps * record.m_ZoneForward[i] > 5 && ps * record.m_ZoneForward[i] < 195);
        if (pointInside || scale == 3)
            QVERIFY(!red.empty());
        const double reach = record.m_ZoneDmax * ps; // units
        if (pointInside && reach > 205) {
            const bool atEdge = std::any_of(red.begin(), red.end(), [&](const QPoint& p) {
                return p.x() == inner.left() || p.x() == inner.right() || p.y() == inner.top();
            });
            QVERIFY(atEdge);
        }
    }

    // Auto scale fits a zone wider than it is long to the square's width:
    // the outline runs from the inner area's first column to its last, and
    // no further.
    void wideZoneFitsInsideThePlot()
    {
        const Points points = {{-1, 0.01}, {-1, 0.3}, {0, 0.5}, {1, 0.3}, {1, 0.01}};
        ZoneOutline extents;
        extents.m_Across = 1;
        extents.m_Ahead = 0.5;
        CalcRecord record = Zone(points, PlotScaleFor(FITTED_SCALE_CHOICE, extents));
        record.m_Scale = FITTED_SCALE_CHOICE;
        const QImage image = Render(record);
        const QRect inner(ZONE_PLOT_RECT.topLeft() + QPoint(2, 2), QSize(200, 200));
        int left = image.width(), right = -1;
        for (const QPoint& p : RedPixels(image)) {
            QVERIFY2(inner.contains(p), qPrintable(Where(p)));
            left = std::min(left, p.x());
            right = std::max(right, p.x());
        }
        QCOMPARE(left, inner.left());
        QCOMPARE(right, inner.right());
    }

    // The detector's place is marked where it is: on the bottom edge (the
    // upper half of the mark) for a zone in front of it, and raised with the
    // zone behind it.
    void detectorIsMarked()
    {
        const int axis = ZONE_PLOT_RECT.left() + 102;
        const int bottom = ZONE_PLOT_RECT.top() + 201; // the inner area's last row
        const QImage front = Render(Zone({{-0.2, 0.1}, {0, 0.5}, {0.2, 0.1}}, 200));
        for (int dx = -2; dx <= 2; ++dx)
            for (int y : {bottom - 1, bottom})
                QVERIFY2(front.pixel(axis + dx, y) == BLACK,
                         qPrintable(Where(QPoint(axis + dx, y))));
        QVERIFY(front.pixel(axis - 3, bottom) == BLUE);
        QVERIFY(front.pixel(axis + 3, bottom) == BLUE);
        QVERIFY(front.pixel(axis - 1, bottom - 2) == BLUE);

        CalcRecord behind = Zone({{-0.4, -0.4}, {0, 1.6}, {0.4, -0.4}}, 100);
        behind.m_Scale = FITTED_SCALE_CHOICE;
        const QImage raised = Render(behind);
        const int row = ZONE_PLOT_RECT.top() + 2 + 200 - 40;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (dx != 0)
                    QVERIFY2(raised.pixel(axis + dx, row + dy) == BLACK,
                             qPrintable(Where(QPoint(axis + dx, row + dy))));
        QVERIFY(raised.pixel(axis - 3, row) != BLACK);
        QVERIFY(raised.pixel(axis - 1, row + 3) != BLACK);
        // Without a zone there is nothing to mark.
        QVERIFY(Render(Zone({}, 200)).pixel(axis - 2, bottom) != BLACK);
    }

    // A direction table that reaches behind the detector: the detector rises
    // from the bottom edge by what lies behind it, and the part behind is
    // drawn.
    void zoneBehindTheDetectorIsDrawn()
    {
        // 0.4 m behind and 1.6 m ahead, fitted: 100 units per m.
        CalcRecord record = Zone({{-0.4, -0.4}, {0, 1.6}, {0.4, -0.4}}, 100);
        record.m_Scale = FITTED_SCALE_CHOICE;
        const QImage image = Render(record);
        const int detectorRow = ZONE_PLOT_RECT.top() + 2 + 200 - 40;
        const std::vector<QPoint> red = RedPixels(image);
        QVERIFY(std::any_of(red.begin(), red.end(),
                            [&](const QPoint& p) { return p.y() > detectorRow + 20; }));
        QVERIFY(std::any_of(red.begin(), red.end(), [&](const QPoint& p) {
            return p == QPoint(ZONE_PLOT_RECT.left() + 102, detectorRow - 160);
        }));
    }

    // The same picture wherever the painter puts it.
    void drawnAtAnyOrigin()
    {
        const CalcRecord record = Zone({{0, 0.2}, {0.1, 0.3}, {0.2, 0.5}}, 200);
        const QImage window = Render(record);
        QImage alone(204, 204, QImage::Format_RGB32);
        {
            QPainter painter(&alone);
            PaintZonePlot(painter, record, QPoint(0, 0), TestPalette());
        }
        QCOMPARE(window.copy(ZONE_PLOT_RECT), alone);
    }

    // The report in both forms: the PNG is the window's plot drawn at its
    // resolution, the SVG holds the outline as lines and the texts, and
    // declares its true size.
    void savedReport()
    {
        CalcRecord record = Zone({{0, 0.5}, {0.1, 0.5}}, 200);
        record.m_ZoneText = "Zone of Reception from theory";
        record.m_DmaxText = "Dmax = 20.0 (m)";
        record.m_VolText = "Vol = 123 (m^3)";
        record.m_HeightText = "1.0 m";
        TempFolder folder;

        const QString png = QString::fromStdString(folder.File("zone.png"));
        QVERIFY(SaveZoneReport(png, record, TestPalette()));
        QImage image(png);
        QCOMPARE(image.size(), ZoneReportSize() * REPORT_MAGNIFICATION);
        QImage plot(204, 204, QImage::Format_RGB32);
        {
            QPainter painter(&plot);
            PaintZonePlot(painter, record, QPoint(0, 0), TestPalette());
        }
        // Every red pixel of the window's plot is red at the middle of its
        // block in the report; the line is drawn at the report's resolution,
        // no wider than a window pixel.
        QVERIFY(REPORT_MAGNIFICATION >= 4);
        const QPoint corner = (QPoint(10, 24)) * REPORT_MAGNIFICATION;
        const QPoint middle(REPORT_MAGNIFICATION / 2, REPORT_MAGNIFICATION / 2);
        int red = 0;
        for (int y = 0; y < 204; ++y)
            for (int x = 0; x < 204; ++x) {
                if (plot.pixel(x, y) != RED)
                    continue;
                ++red;
                const QPoint block = corner + QPoint(x, y) * REPORT_MAGNIFICATION;
                QCOMPARE(image.pixel(block + middle), RED);
                QVERIFY(image.pixel(block + QPoint(0, -REPORT_MAGNIFICATION)) != RED);
            }
        QCOMPARE(red, 20);

        const QString svg = QString::fromStdString(folder.File("zone.SVG"));
        QVERIFY(SaveZoneReport(svg, record, TestPalette()));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith("<?xml"));
        // 224 x 374 report units at 96 to the inch: the plot, its texts and
        // the caption below them.
        QCOMPARE(ZoneReportSize(), QSize(224, 374));
        QVERIFY2(text.contains("width=\"59.2667mm\" height=\"98.9542mm\""),
                 qPrintable(text.left(400)));
        QVERIFY(text.contains("#ff0000"));
        for (const char* shown : {"Zone of Reception from theory", "Dmax = 20.0 (m)",
                                  "Vol = 123 (m^3)", "Height = 1.0 m"})
            QVERIFY2(text.contains(shown), shown);
    }

    void reportNotWritten()
    {
        TempFolder folder;
        const QString path = QString::fromStdString(folder.File("no-such-folder/zone.png"));
        QVERIFY(!SaveZoneReport(path, Zone({}, 200), TestPalette()));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(ZonePlotTest)
#include "ZonePlotTest.moc"
