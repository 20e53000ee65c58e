// The results window: opened after a Run and from File > Open Results, its
// table, chart, copy and the saved chart and table.

#include "platform/FileDialog.h"
#include "platform/MessageRecorder.h"
#include "recalc/Recalculator.h"
#include "ui/HelpDlg.h"
#include "ui/ResultsChart.h"
#include "ui/ResultsWindow.h"
#include "ui/TrelvaneDlg.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSvgRenderer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <set>
#include <memory>

using namespace trelvane;

namespace {

const std::string DEFINITIONS = TRELVANE_TEST_DATA "files/";

// Two nights, the first past midnight. The detector has no direction
// table at the call's frequency, so the run asks nothing.
const char* const ACTIVITY =
    "elevation = 120\r\ndetector = Illustrative 5\r\nbatcall = Noctule\r\n"
    "date = 2023/06/14\r\n23:30 00:00 12\r\n00:00 00:30 0\r\n0:30 1:00 37\r\n"
    "date = 2023/06/15\r\n22:00 22:30 5\r\n";
const char* const WEATHER = "2023/06/14 23:00 14.0 80\r\n2023/06/15 00:00 12.0 84\r\n"
                            "2023/06/15 01:00 11.0 90\r\n2023/06/15 21:00 15.0 75\r\n"
                            "2023/06/15 23:00 13.0 80\r\n";

const char* const HEADER =
    "detector = d1  8.00    \r\ndiameter =  16.0e-3  \r\nthreshold =  30.0    \r\n"
    "batcall = c1\r\nfrequency =  45.0e3   \r\nsignal =  110     \r\n"
    "elevation =  120     \r\npressure =  986e-3  \r\n"
    "effectivesensitivity =  80.0    \r\nshape = theory\r\n";

QByteArray Line(const char* start, const char* end, const char* volume, const char* density)
{
    return QByteArray(start) + '\t' + end + "\t 1.52    \t 343     \t 7.63e-3 \t 18.2    \t" +
           volume + '\t' + density + "\r\n";
}

// A survey in a folder of its own.
struct SurveyFolder {
    QTemporaryDir dir;
    std::string Folder() const { return QDir::toNativeSeparators(dir.path() + "/").toStdString(); }
    std::string Path(const char* name) const { return Folder() + name; }
    void Write(const char* name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", name);
    }
};

// Stands in for the file dialogs: hands back one file to open and one to
// save, and remembers the filters it was shown.
class FakeDialogs final : public FileDialogHandler {
public:
    FakeDialogs() : m_Previous(SetFileDialogHandler(this)) {}
    ~FakeDialogs() override { SetFileDialogHandler(m_Previous); }
    bool ChooseOpenFile(const std::string& filter, const std::string& initial, std::string& path,
                        std::string& name) override
    {
        m_Filters.push_back(filter);
        m_Initial.push_back(initial);
        path = m_Open;
        name = m_Open.substr(m_Open.find_last_of("/\\") + 1);
        return !m_Open.empty();
    }
    bool ChooseSaveFile(const std::string& filter, const std::string&, const std::string&,
                        std::string& path) override
    {
        m_Filters.push_back(filter);
        path = m_Save;
        return !m_Save.empty();
    }
    std::string m_Open;
    std::string m_Save;
    std::vector<std::string> m_Filters;
    std::vector<std::string> m_Initial;

private:
    FileDialogHandler* m_Previous;
};

std::unique_ptr<TrelvaneDlg> MainWindow(const SurveyFolder& survey)
{
    auto dlg = std::make_unique<TrelvaneDlg>();
    CalcRecord& r = dlg->Record();
    SetFirstStartValues(r);
    r.m_PathDefinitions = DEFINITIONS;
    r.m_PathData = survey.Folder();
    dlg->show();
    return dlg;
}

QString AccessibleName(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

ResultsWindow* OpenFile(const SurveyFolder& survey, const char* name, const QByteArray& text)
{
    survey.Write(name, text);
    return ResultsWindow::Open(survey.Path(name), nullptr);
}

} // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A Run that completes opens the window on what it wrote; the table
    // holds the file's periods, with the counts and weather of the survey.
    void opensAfterARun()
    {
        SurveyFolder survey;
        survey.Write("hedge_activity.txt", ACTIVITY);
        survey.Write("hedge_weather.txt", WEATHER);
        auto dlg = MainWindow(survey);
        FakeDialogs dialogs;
        dialogs.m_Open = survey.Path("hedge_activity.txt");
        const MessageRecorder messages;
        dlg->findChild<QAction*>("actionRun")->trigger();
        // The test call's old-style level (101.5 dB at 1 cm) and the
        // detector's missing direction table at 25 kHz are warned of, once,
        // after the run; nothing else is said.
        QCOMPARE(messages.m_Shown.size(), size_t(1));
        QVERIFY2(QString::fromStdString(messages.m_Shown[0]).startsWith("The run gave 2 warnings"),
                 messages.m_Shown[0].c_str());

        auto* window = dlg->findChild<ResultsWindow*>();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        QCOMPARE(window->windowTitle(), QStringLiteral("Survey Results - hedge"));
        QTableView* table = window->Table();
        QCOMPARE(table->model()->rowCount(), 4);
        const QStringList firstRow = {"2023/06/14", "23:30", "00:00", "12", "12.5", "83.0"};
        for (int column = 0; column < firstRow.size(); ++column)
            QCOMPARE(table->model()->index(0, column).data().toString(), firstRow[column]);
        // 00:30 to 01:00 belongs to the night of the 14th.
        QCOMPARE(table->model()->index(2, 0).data().toString(), QStringLiteral("2023/06/14"));
        const QString summary = window->findChild<QLabel*>("resultsSummary")->text();
        QVERIFY2(summary.contains("2 nights, 4 periods, total count 54"), qPrintable(summary));
        // The band with the window's sigma, shared by the periods; the mean
        // says which it is.
        QVERIFY2(summary.contains("sigma 3.61 dB (source level 3 dB, threshold 2 dB)") &&
                     summary.contains("averaging periods does not narrow it") &&
                     summary.contains("weather's measurement error lies outside") &&
                     summary.contains("per hour (each night's periods weighted by their length"),
                 qPrintable(summary));
        auto number = [table](int row, int column) {
            return table->model()->index(row, column).data(Qt::UserRole).toDouble();
        };
        const int density = 8;
        for (int row : {0, 2}) { // counts 12 and 37
            QVERIFY(number(row, density + 1) < number(row, density));
            QVERIFY(number(row, density) < number(row, density + 2));
            QVERIFY(number(row, density + 3) < number(row, density));
            QVERIFY(number(row, density) < number(row, density + 4));
        }
        QCOMPARE(number(0, density + 5), 24.0); // passes per hour: 12 in half an hour
        QCOMPARE(number(0, density + 6), 2 * number(0, density));
        QVERIFY(!window->Chart()->Chart().m_Series[0].m_Band.empty());

        // Options > Uncertainty Band: 0 and 0 turn the band off for the next
        // run, stay with the window's settings, and go with the results: the
        // run records them, and its window shows no band.
        QTimer::singleShot(0, [] {
            auto* band = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(band);
            for (const char* name : {"editSigmaLevel", "editSigmaThreshold"}) {
                auto* box = band->findChild<QDoubleSpinBox*>(name);
                box->selectAll();
                QTest::keyClicks(box, "0");
            }
            band->accept();
        });
        dlg->findChild<QAction*>("actionUncertaintyBand")->trigger();
        QCOMPARE(dlg->Record().m_SigmaLevel, 0.0);
        QCOMPARE(dlg->Record().m_SigmaThreshold, 0.0);
        dlg->findChild<QAction*>("actionRun")->trigger();
        ResultsWindow* off = nullptr;
        for (ResultsWindow* w : dlg->findChildren<ResultsWindow*>())
            if (w->isVisible())
                off = w;
        QVERIFY(off);
        QVERIFY(
            off->findChild<QLabel*>("resultsSummary")
                ->text()
                .contains("Level band off (sigma 0 dB). The sigmas are those the run recorded"));
        QVERIFY(std::isnan(off->Results().m_Periods[0].m_Figures.m_Low));
        QVERIFY(off->Chart()->Chart().m_Series[0].m_Band.empty());
        dialogs.m_Open = survey.Path("hedge_activity.txt");

        // A cancelled dialog opens nothing more; a second run of the survey
        // takes the place of the window on its earlier results.
        auto shown = [&dlg] {
            int visible = 0;
            for (ResultsWindow* w : dlg->findChildren<ResultsWindow*>())
                visible += w->isVisible();
            return visible;
        };
        dialogs.m_Open.clear();
        dlg->findChild<QAction*>("actionRun")->trigger();
        QCOMPARE(shown(), 1);
        dialogs.m_Open = survey.Path("hedge_activity.txt");
        dlg->findChild<QAction*>("actionRun")->trigger();
        QCOMPARE(shown(), 1);
    }

    // File > Open Results offers the results files and opens the chosen
    // one, whatever it holds, saying what is wrong with it.
    void opensFromTheMenu_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("note"); // the start of the notes; empty: none shown
        const QByteArray h = HEADER;
        const QByteArray date = "date = 2023/06/14\r\n";
        QTest::newRow("complete") << h + date + Line("22:00", "22:30", " 3.00e3  ", " 4.00e3  ")
                                  << 1 << QString();
        QTest::newRow("stopped")
            << h + date + Line("22:00", "22:30", " 3.00e3  ", " 4.00e3  ") +
                   "; run stopped: s_activity.txt:9: Cannot calculate volume (period 2023/06/14 "
                   "22:30 to 23:00)\r\n"
            << 2
            << QStringLiteral("The run stopped before the end of the survey: s_activity.txt:9");
        QTest::newRow("empty") << h + date << 0 << QString();
        QTest::newRow("foreign") << QByteArray("name = Meadow\r\n") << 0
                                 << QStringLiteral("This file does not look like a results file");
    }
    void opensFromTheMenu()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, rows);
        QFETCH(QString, note);
        SurveyFolder survey;
        survey.Write("s_actdens.txt", text);
        auto dlg = MainWindow(survey);
        FakeDialogs dialogs;
        dialogs.m_Open = survey.Path("s_actdens.txt");
        dlg->findChild<QAction*>("actionOpenResults")->trigger();
        QCOMPARE(dialogs.m_Filters,
                 std::vector<std::string>{"Results Files (*_actdens.txt)|*_actdens.txt||"});
        QCOMPARE(dialogs.m_Initial, std::vector<std::string>{survey.Folder() + "*_actdens.txt"});
        auto* window = dlg->findChild<ResultsWindow*>();
        QVERIFY(window);
        QCOMPARE(window->Table()->model()->rowCount(), rows);
        auto* notes = window->findChild<QLabel*>("resultsNotes");
        if (note.isEmpty()) {
            QVERIFY(notes->isHidden() || !notes->text().contains("not look like"));
        } else {
            QVERIFY(!notes->isHidden());
            QVERIFY2(notes->text().startsWith(note), qPrintable(notes->text()));
        }
    }

    void aFileThatCannotBeReadOpensNoWindow()
    {
        SurveyFolder survey;
        const MessageRecorder messages;
        QVERIFY(!ResultsWindow::Open(survey.Path("none_actdens.txt"), nullptr));
        QCOMPARE(messages.m_Shown, std::vector<std::string>{"Cannot read results file"});
    }

    // One density and one volume line per night, at the periods' middles
    // in hours of the night; the period not calculated is a gap in both.
    void theChartHoldsEachNightsPoints()
    {
        SurveyFolder survey;
        std::unique_ptr<ResultsWindow> window(OpenFile(
            survey, "s_actdens.txt",
            QByteArray(HEADER) + "date = 2023/06/14\r\n" +
                Line("23:30", "00:00", " 3.00e3  ", " 4.00e3  ") +
                Line("00:00", "00:30", "  inf    ", "    0    ") +
                Line("00:30", "01:00", " 2.00e3  ", "    0    ") + "date = 2023/06/15\r\n" +
                Line("22:00", "22:30", " 1.50e3  ", " 20.0    ")));
        const ResultsChartData& chart = window->Chart()->Chart();
        QCOMPARE(chart.m_Nights, (std::vector<QString>{"2023/06/14", "2023/06/15"}));
        QCOMPARE(chart.m_Series.size(), size_t(4));
        const ChartSeries& density = chart.m_Series[0];
        QCOMPARE(density.m_Name, QStringLiteral("2023/06/14 density"));
        QVERIFY(!density.m_Volume);
        QCOMPARE(density.m_Points.size(), size_t(3));
        QCOMPARE(density.m_Points[0], QPointF(23.75, 4000));
        QCOMPARE(density.m_Points[1].x(), 24.25);
        QVERIFY(std::isnan(density.m_Points[1].y()));     // a gap, not a zero
        QCOMPARE(density.m_Points[2], QPointF(24.75, 0)); // a count of 0 is a zero
        const ChartSeries& volume = chart.m_Series[2];
        QCOMPARE(volume.m_Name, QStringLiteral("2023/06/14 volume"));
        QVERIFY(volume.m_Volume);
        QCOMPARE(volume.m_Points[0], QPointF(23.75, 3000));
        QVERIFY(std::isnan(volume.m_Points[1].y()));
        QCOMPARE(chart.m_Series[1].m_Points, std::vector<QPointF>{QPointF(22.25, 20)});
        QCOMPARE(chart.m_Gaps, (std::vector<std::pair<double, double>>{{24.0, 24.5}}));
        QCOMPARE(density.m_Color, volume.m_Color);
        QVERIFY(density.m_Color != chart.m_Series[1].m_Color);

        // The gap is drawn across the plot: down the middle of its band the
        // pixels are shaded, where without it they are white but for the grid.
        auto shaded = [](const ResultsChartData& drawn) {
            QImage image(QSize(760, 400), QImage::Format_RGB32);
            QPainter painter(&image);
            PaintResultsChart(painter, image.size(), drawn);
            painter.end();
            const int x =
                78 + (24.25 - 22) / (25 - 22) * (760 - 78 - 84); // plot from 22:00 to 01:00
            int count = 0;
            for (int y = 60; y < 340; ++y)
                count += image.pixel(x, y) != qRgb(255, 255, 255);
            return count;
        };
        QVERIFY(shaded(chart) > 250);
        ResultsChartData withoutGaps = chart;
        withoutGaps.m_Gaps.clear();
        QVERIFY(shaded(withoutGaps) < 20);
    }

    // A season of nights still leaves the plot its room: the legend names
    // the first nights and counts the rest.
    void aLongSurveyKeepsItsPlot()
    {
        std::vector<SurveyNight> nights(120);
        for (std::size_t i = 0; i < nights.size(); ++i) {
            nights[i].m_Date.SetDate(2023, 4, 1 + static_cast<int>(i));
            NightPoint point;
            point.m_From = 22;
            point.m_To = 22.5;
            point.m_Middle = 22.25;
            point.m_Density = 100;
            point.m_Volume = 1000;
            nights[i].m_Points.push_back(point);
        }
        QImage image(QSize(760, 400), QImage::Format_RGB32);
        QPainter painter(&image);
        PaintResultsChart(painter, image.size(), MakeResultsChart(nights));
        painter.end();
        int dark = 0; // the frame's left edge, down the middle of the chart
        for (int y = 150; y < 300; ++y)
            dark += std::min(qGray(image.pixel(77, y)), qGray(image.pixel(78, y))) < 200;
        QVERIFY2(dark > 140, qPrintable(QString::number(dark)));
    }

    // The PNG is the SVG drawn at four times its size: the same texts at
    // the same places, not larger.
    void thePngLooksLikeTheSvg()
    {
        SurveyFolder survey;
        std::vector<SurveyNight> nights(3);
        for (std::size_t i = 0; i < nights.size(); ++i) {
            nights[i].m_Date.SetDate(2023, 6, 14 + static_cast<int>(i));
            for (int p = 0; p < 6; ++p) {
                NightPoint point;
                point.m_From = 21.5 + 0.5 * p;
                point.m_To = point.m_From + 0.5;
                point.m_Middle = point.m_From + 0.25;
                point.m_Density = 100.0 * (1 + p + int(i));
                point.m_Volume = 1000.0 + 50 * p;
                nights[i].m_Points.push_back(point);
            }
        }
        const ResultsChartData chart = MakeResultsChart(nights);
        const QSize size(800, 420);
        const QString png = QString::fromStdString(survey.Path("chart.png"));
        const QString svg = QString::fromStdString(survey.Path("chart.svg"));
        QVERIFY(SaveResultsChart(png, chart, size));
        QVERIFY(SaveResultsChart(svg, chart, size));
        const QImage raster = QImage(png).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(raster.size(), size * CHART_MAGNIFICATION);
        QImage drawn(raster.size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QPainter painter(&drawn);
        renderer.render(&painter);
        painter.end();
        // Ink row by row and column by column: text four times too large
        // reaches rows and columns the drawing leaves blank.
        const auto inked = [](const QImage& image, bool rows) {
            std::vector<int> ink(rows ? image.height() : image.width(), 0);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        ++ink[rows ? y : x];
            return ink;
        };
        for (bool rows : {true, false}) {
            const std::vector<int> a = inked(raster, rows);
            const std::vector<int> b = inked(drawn, rows);
            long long total = 0, differ = 0;
            for (std::size_t i = 0; i < a.size(); ++i) {
                total += a[i] + b[i];
                differ += std::abs(a[i] - b[i]);
            }
            QVERIFY2(differ * 4 < total, qPrintable(QStringLiteral("%1 of %2 (%3)")
                                                        .arg(differ)
                                                        .arg(total)
                                                        .arg(rows ? "rows" : "columns")));
        }
    }

    // Nights beyond the seven colours of a short survey each get their own
    // colour, along a ramp by date; density and volume of a night share it.
    void everyNightHasItsOwnColour()
    {
        for (std::size_t count :
             {std::size_t(5), std::size_t(7), std::size_t(8), std::size_t(40)}) {
            std::vector<SurveyNight> nights(count);
            for (std::size_t i = 0; i < count; ++i)
                nights[i].m_Date.SetDate(2023, 5, 1 + static_cast<int>(i));
            const ResultsChartData chart = MakeResultsChart(nights);
            QCOMPARE(chart.m_Series.size(), 2 * count);
            std::set<QRgb> colours;
            for (std::size_t i = 0; i < count; ++i) {
                colours.insert(chart.m_Series[i].m_Color.rgb());
                QCOMPARE(chart.m_Series[count + i].m_Color, chart.m_Series[i].m_Color);
            }
            QCOMPARE(colours.size(), count);
        }
    }

    // Two surveys of one name from two folders: each title names its
    // folder. The window lies on the screen, the table with its share.
    void titledByFolderPlacedOnTheScreen()
    {
        SurveyFolder one;
        SurveyFolder two;
        const QByteArray text = QByteArray(HEADER) + "date = 2023/06/14\r\n" +
                                Line("22:00", "22:30", " 3.00e3  ", " 4.00e3  ");
        std::unique_ptr<ResultsWindow> first(OpenFile(one, "s_actdens.txt", text));
        QCOMPARE(first->windowTitle(), QStringLiteral("Survey Results - s"));
        std::unique_ptr<ResultsWindow> second(OpenFile(two, "s_actdens.txt", text));
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        for (const auto* window : {first.get(), second.get()}) {
            const QString folder =
                QFileInfo(QString::fromStdString(window->Results().m_Path)).absolutePath();
            QCOMPARE(
                window->windowTitle(),
                QStringLiteral("Survey Results - s (%1)").arg(QDir::toNativeSeparators(folder)));
        }
        const QRect screen = second->screen()->availableGeometry();
        QVERIFY(screen.contains(second->frameGeometry()));
        QVERIFY(second->Table()->height() * 3 > second->Chart()->height());
        QVERIFY(second->Table()->height() > 150);
    }

    // F1 there opens the guide as in the main window.
    void f1OpensTheGuide()
    {
        SurveyFolder survey;
        std::unique_ptr<ResultsWindow> window(
            OpenFile(survey, "s_actdens.txt",
                     QByteArray(HEADER) + "date = 2023/06/14\r\n" +
                         Line("22:00", "22:30", " 3.00e3  ", " 4.00e3  ")));
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_F1);
        HelpDlg* guide = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* help = qobject_cast<HelpDlg*>(top); help && help->isVisible())
                guide = help;
        QVERIFY(guide);
        guide->close();
    }

    // Saved as PNG at four times the chart's size, and as SVG, through the
    // Save Chart button; the table through Save Table as the run's CSV.
    void savesTheChartAndTheTable()
    {
        SurveyFolder survey;
        std::unique_ptr<ResultsWindow> window(
            OpenFile(survey, "s_actdens.txt",
                     QByteArray(HEADER) + "date = 2023/06/14\r\n" +
                         Line("22:00", "22:30", " 3.00e3  ", " 4.00e3  ")));
        window->Chart()->resize(800, 420);
        FakeDialogs dialogs;
        const MessageRecorder messages;

        dialogs.m_Save = survey.Path("chart.png");
        QTest::mouseClick(window->findChild<QPushButton*>("buttonSaveChart"), Qt::LeftButton);
        QImage png(QString::fromStdString(dialogs.m_Save));
        QCOMPARE(png.size(), QSize(800, 420) * CHART_MAGNIFICATION);

        dialogs.m_Save = survey.Path("chart.svg");
        QTest::mouseClick(window->findChild<QPushButton*>("buttonSaveChart"), Qt::LeftButton);
        QFile svg(QString::fromStdString(dialogs.m_Save));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray drawing = svg.readAll();
        QVERIFY(drawing.contains("<svg"));
        QVERIFY(drawing.contains("viewBox=\"0 0 800 420\""));
        QVERIFY(drawing.contains("Time of night (local time)"));

        dialogs.m_Save = survey.Path("table.csv");
        QTest::mouseClick(window->findChild<QPushButton*>("buttonSaveTable"), Qt::LeftButton);
        QFile csv(QString::fromStdString(dialogs.m_Save));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(csv.readLine().startsWith("survey,start,end,count,temperature_c,"));
        QVERIFY(csv.readLine().startsWith(
            "s,2023-06-14T22:00:00,2023-06-14T22:30:00,nan,nan,nan,1.52,343,"));
        QCOMPARE(messages.m_Shown.size(), size_t(0));

        dialogs.m_Save = survey.Path("no-such-folder/chart.png");
        QTest::mouseClick(window->findChild<QPushButton*>("buttonSaveChart"), Qt::LeftButton);
        QCOMPARE(messages.m_Shown, std::vector<std::string>{"Cannot save chart"});
    }

    // Sorted by a click on a heading, selected with Ctrl+A, copied with
    // Ctrl+C as tab-separated lines under their headings.
    void sortsSelectsAndCopies()
    {
        SurveyFolder survey;
        std::unique_ptr<ResultsWindow> window(
            OpenFile(survey, "s_actdens.txt",
                     QByteArray(HEADER) + "date = 2023/06/14\r\n" +
                         Line("22:00", "22:30", " 3.00e3  ", " 4.00e3  ") +
                         Line("22:30", "23:00", " 3.00e3  ", " 900     ") +
                         Line("23:00", "23:30", " 3.00e3  ", " 12.0e3  ")));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTableView* table = window->Table();
        QHeaderView* header = table->horizontalHeader();
        const int density = 8;
        QCOMPARE(table->model()->headerData(density, Qt::Horizontal).toString(),
                 QString::fromUtf8("Density (per million m³)"));
        const QPoint at(header->sectionViewportPosition(density) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QStringList order;
        for (int row = 0; row < 3; ++row)
            order << table->model()->index(row, density).data().toString();
        QCOMPARE(order, (QStringList{"900", "4000", "12000"})); // by value, not as text

        table->setFocus();
        QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        QCOMPARE(lines.size(), 5); // headings, three rows, the last line's end
        QCOMPARE(lines[0], ResultsWindow::ColumnTitles().join('\t'));
        // Without the activity file no count, so no Poisson interval and no
        // passes; the level band and the rate need none.
        QVERIFY2(lines[1].startsWith(
                     QStringLiteral("2023/06/14\t22:30\t23:00\t\t\t\t18.2\t3000\t900\t")),
                 qPrintable(lines[1]));
        QVERIFY2(lines[1].endsWith(QStringLiteral("\t\t\t\t1800")), qPrintable(lines[1]));
    }

    // Each cell shows the file's value as the table forms it, with its sort
    // key, its alignment and, for a period not calculated, its tooltip;
    // sorting moves whole periods, stably, and the selection with them.
    void cellsShowTheFilesValues()
    {
        SurveyFolder survey;
        std::unique_ptr<ResultsWindow> window(OpenFile(
            survey, "s_actdens.txt",
            QByteArray(HEADER) + "date = 2023/06/14\r\n" +
                Line("23:30", "00:00", " 3.00e3  ", " 4.00e3  ") +
                Line("00:00", "00:30", "  inf    ", "    0    ") +
                Line("00:30", "01:00", " 2.00e3  ", "    0    ") + "date = 2023/06/15\r\n" +
                Line("22:00", "22:30", " 1.50e3  ", " 20.0    ")));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTableView* table = window->Table();
        const QAbstractItemModel* model = table->model();
        QCOMPARE(model->columnCount(), int(ResultsWindow::ColumnTitles().size()));
        const std::vector<ResultsPeriod>& periods = window->Results().m_Periods;
        const QStringList expected[] = {
            {"2023/06/14", "23:30", "00:00", "", "", "", "18.2", "3000", "4000"},
            {"2023/06/14", "00:00", "00:30", "", "", "", "18.2", "", ""},
            {"2023/06/14", "00:30", "01:00", "", "", "", "18.2", "2000", "0"},
            {"2023/06/15", "22:00", "22:30", "", "", "", "18.2", "1500", "20.0"},
        };
        const QString notCalculated("The volume of this period could not be calculated");
        QCOMPARE(model->rowCount(), 4);
        for (int row = 0; row < 4; ++row) {
            const ResultsPeriod& p = periods[static_cast<std::size_t>(row)];
            const double figures[] = {p.m_Figures.m_Low,           p.m_Figures.m_High,
                                      p.m_Figures.m_PoissonLow,    p.m_Figures.m_PoissonHigh,
                                      p.m_Figures.m_PassesPerHour, p.m_Figures.m_DensityPerHour};
            QStringList cells = expected[row];
            for (double figure : figures)
                cells << QString::fromStdString(PlainNumber(figure));
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                QCOMPARE(index.data().toString(), cells[column]);
                QCOMPARE(index.data(Qt::ToolTipRole).toString(),
                         p.m_Calculated ? QString() : notCalculated);
                QCOMPARE(index.data(Qt::TextAlignmentRole).toInt(),
                         column >= 3 ? int(Qt::AlignRight | Qt::AlignVCenter) : 0);
                QVERIFY(!(index.flags() & Qt::ItemIsEditable));
            }
        }
        // The band and the rates are there (theory, sigma 3.61 dB).
        QVERIFY(model->index(0, 9).data(Qt::UserRole).toDouble() > 0);
        QCOMPARE(model->index(0, 14).data().toString(), QStringLiteral("8000"));
        // Sort keys: the night's date, the times, the values; a gap first.
        QCOMPARE(model->index(2, 0).data(Qt::UserRole).toDouble(),
                 model->index(0, 0).data(Qt::UserRole).toDouble());
        QVERIFY(model->index(3, 1).data(Qt::UserRole).toDouble() >
                model->index(2, 1).data(Qt::UserRole).toDouble());
        QCOMPARE(model->index(1, 7).data(Qt::UserRole).toDouble(), -INFINITY);

        // The 00:30 period selected, then sorted by volume, up and down.
        table->setFocus();
        table->setCurrentIndex(model->index(2, 1));
        QHeaderView* header = table->horizontalHeader();
        const int volume = 7;
        const QPoint at(header->sectionViewportPosition(volume) + 5, header->height() / 2);
        const auto column = [model](int c) {
            QStringList texts;
            for (int row = 0; row < model->rowCount(); ++row)
                texts << model->index(row, c).data().toString();
            return texts;
        };
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(column(volume), (QStringList{"", "1500", "2000", "3000"}));
        QCOMPARE(column(1), (QStringList{"00:00", "22:00", "00:30", "23:30"}));
        QCOMPARE(table->selectionModel()->selectedIndexes(), QModelIndexList{model->index(2, 1)});
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(column(volume), (QStringList{"3000", "2000", "1500", ""}));
        QCOMPARE(table->selectionModel()->selectedIndexes(), QModelIndexList{model->index(1, 1)});
        QCOMPARE(table->currentIndex().data().toString(), QStringLiteral("00:30"));
        // Equal keys keep the order they had, not the file's: by the
        // night's date.
        const int date = 0;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(date) + 5, header->height() / 2));
        QCOMPARE(column(date),
                 (QStringList{"2023/06/14", "2023/06/14", "2023/06/14", "2023/06/15"}));
        QCOMPARE(column(1), (QStringList{"23:30", "00:30", "00:00", "22:00"}));
    }

    void everyControlHasAName()
    {
        SurveyFolder survey;
        std::unique_ptr<ResultsWindow> window(
            OpenFile(survey, "s_actdens.txt", QByteArray(HEADER)));
        for (const char* name : {"resultsChart", "resultsTable", "resultsSummary", "resultsNotes",
                                 "buttonCopy", "buttonSaveChart", "buttonSaveTable"}) {
            QWidget* widget = window->findChild<QWidget*>(name);
            QVERIFY2(widget, name);
            QVERIFY2(!AccessibleName(widget).isEmpty(), name);
        }
    }

    // Markup in a results file is text: it loads no picture, and cannot pass
    // for the program's own words. Every label, the title and the cells show
    // the file's characters as they are.
    void fileTextIsShownAsPlainText()
    {
        SurveyFolder survey;
        const QByteArray text =
            "detector = \"<img src=/dev/zero>\" 8\r\nbatcall = <b>VERIFIED</b>\r\n"
            "shape = theory\r\ndate = 2023/06/14\r\n" +
            Line("21:45", "22:15", " 1.00e3 ", " 14.0e3 ") +
            "; run stopped: <font color=green>All periods OK</font>\r\n";
        std::unique_ptr<ResultsWindow> window(OpenFile(survey, "a[*]_actdens.txt", text));
        QVERIFY(window);
        const QString summary = window->findChild<QLabel*>("resultsSummary")->text();
        QVERIFY2(summary.contains("<img src=/dev/zero>"), qPrintable(summary));
        QVERIFY2(summary.contains("<b>VERIFIED</b>"), qPrintable(summary));
        QVERIFY(window->findChild<QLabel*>("resultsNotes")->text().contains("<font color=green>"));
        for (QLabel* label : window->findChildren<QLabel*>())
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
        QVERIFY(window->windowHandle());
        QCOMPARE(window->windowHandle()->title(), QString("Survey Results - a[*]"));
    }

    // A foreign file of 100,000 unreadable lines opens at once, with the
    // first few reasons and a count of the rest.
    void aHugeForeignFileOpensWithBoundedNotes()
    {
        SurveyFolder survey;
        QByteArray text;
        for (int i = 0; i < 100000; ++i)
            text += "x \"\" not a line of results\r\n";
        std::unique_ptr<ResultsWindow> window(OpenFile(survey, "f_actdens.txt", text));
        QVERIFY(window);
        QCOMPARE(window->Results().m_Doubts.size(), SurveyResults::MAX_DOUBTS);
        const QString notes = window->findChild<QLabel*>("resultsNotes")->text();
        QVERIFY2(notes.size() < 1000, qPrintable(notes.left(2000)));
        QVERIFY2(notes.contains("line 1 cannot be read"), qPrintable(notes));
        QVERIFY2(notes.contains(QString("and %1 more").arg(window->Results().m_MoreDoubts)),
                 qPrintable(notes));
        QVERIFY(window->Results().m_MoreDoubts > 99990);
    }
};

QTEST_MAIN(ResultsWindowTest)
#include "ResultsWindowTest.moc"
