// The zone plot in the main window: where it is painted, the graph scale
// commands that redraw it, and "Save Plot As".

#include "calc/PlotScale.h"
#include "platform/FileDialog.h"
#include "platform/MessageRecorder.h"
#include "recalc/Recalculator.h"
#include "support/TempFolder.h"
#include "recalc/ZoneCaption.h"
#include "ui/TrelvaneDlg.h"
#include "ui/ZonePlot.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace trelvane;

namespace {

const QString SAMPLE_DEFINITIONS = QStringLiteral(TRELVANE_SAMPLES "definitions/");
const QRgb RED = qRgb(255, 0, 0);
const QRgb BLUE = qRgb(192, 192, 255);
const QRgb GREY = qRgb(128, 128, 128);

// The sample pipistrelle-type call and the Alder 12 detector at gain 3: the
// call 80 dB above the threshold, a zone whose outline crosses the small
// squares.
std::unique_ptr<TrelvaneDlg> OpenWindow()
{
    auto dlg = std::make_unique<TrelvaneDlg>();
    CalcRecord& r = dlg->Record();
    SetFirstStartValues(r);
    r.m_SensSetting = 3;
    r.m_PathDefinitions = SAMPLE_DEFINITIONS.toStdString();
    r.m_NameCall = "pip45";
    r.m_NameDetector = "alder12";
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get()))
        qWarning("the window was not shown");
    return dlg;
}

QImage Window(TrelvaneDlg& dlg)
{
    return dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The plot of the window's record as the plot code paints it alone, with
// the grid's label where the window writes it, copied from the window.
QImage Reference(const TrelvaneDlg& dlg)
{
    QImage image(ZONE_PLOT_RECT.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    PaintZonePlot(painter, const_cast<TrelvaneDlg&>(dlg).Record(), QPoint(0, 0), dlg.palette());
    const QRect label = dlg.GridLabelRect();
    if (!label.isEmpty())
        painter.drawImage(label.topLeft() - dlg.ZonePlotRect().topLeft(),
                          Window(const_cast<TrelvaneDlg&>(dlg)).copy(label));
    return image;
}

int CountRed(const QImage& image, const QRect& area)
{
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            red += image.pixel(x, y) == RED;
    return red;
}

std::vector<QAction*> ScaleActions(const TrelvaneDlg& dlg)
{
    std::vector<QAction*> actions;
    for (int scale = 0; scale <= LAST_SCALE_CHOICE; ++scale)
        actions.push_back(dlg.findChild<QAction*>(QStringLiteral("actionGraphScale%1").arg(scale)));
    return actions;
}

// Opens the Options menu as a user does and reads the check marks.
QString CheckMarks(const TrelvaneDlg& dlg)
{
    auto* menu = dlg.findChild<QMenu*>(QStringLiteral("menuOptions"));
    menu->popup(QPoint(0, 0));
    QString marks;
    for (QAction* action : ScaleActions(dlg))
        marks += action->isChecked() ? QLatin1Char('x') : QLatin1Char('.');
    menu->hide();
    return marks;
}

// The save dialog answers with a path set by the test, or cancels.
class ScriptedSaveDialog final : public FileDialogHandler {
public:
    ScriptedSaveDialog() : m_Previous(SetFileDialogHandler(this)) {}
    ~ScriptedSaveDialog() override { SetFileDialogHandler(m_Previous); }

    bool ChooseOpenFile(const std::string&, const std::string&, std::string&, std::string&) override
    {
        return false;
    }
    bool ChooseSaveFile(const std::string& filter, const std::string&, const std::string&,
                        std::string& path) override
    {
        m_Filter = filter;
        ++m_Asked;
        if (m_Answer.empty())
            return false;
        path = m_Answer;
        return true;
    }

    std::string m_Answer; // empty: Cancel
    std::string m_Filter;
    int m_Asked = 0;

private:
    FileDialogHandler* m_Previous;
};

} // namespace

class ZonePlotWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The window paints the plot of its record in client pixels 260,140 to
    // 464,344 under the menu bar, exactly as the plot code draws it.
    void windowPaintsTheRecordsPlot()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow();
        QVERIFY(dlg->Record().m_ZoneValid);
        const int menu = dlg->ZonePlotRect().top() - 140;
        QVERIFY(menu > 0);
        QCOMPARE(dlg->ZonePlotRect(), QRect(260, 140 + menu, 204, 204));
        const QImage window = Window(*dlg);
        const QImage reference = Reference(*dlg);
        QCOMPARE(window.copy(dlg->ZonePlotRect()), reference);
        QVERIFY(CountRed(reference, reference.rect()) > 100);
        // Nothing red outside the square.
        QCOMPARE(CountRed(window, window.rect()), CountRed(reference, reference.rect()));
        QVERIFY(messages.m_Shown.empty());
    }

    // A zone set into the record shows at the window's own pixels: 0.5 m on
    // the axis at scale 200 is (362, 242) below the menu bar; an invalid zone
    // leaves only the background, grid and centre lines.
    void recordPointsLandOnWindowPixels()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow();
        const int menu = dlg->ZonePlotRect().top() - 140;
        CalcRecord& r = dlg->Record();
        r.m_ZoneValid = 1;
        r.m_PlotScale = 200;
        r.m_ZoneLateral = {-0.0025, 0, 0.0025};
        r.m_ZoneForward = {0.45, 0.5, 0.45};
        r.m_ZoneCount = 3;
        QImage window = Window(*dlg);
        QCOMPARE(window.pixel(362, 242 + menu), RED);
        QCOMPARE(window.pixel(361, 252 + menu), RED);  // -0.0025 m: one to the left
        QVERIFY(window.pixel(363, 252 + menu) != RED); // +0.0025 m: the line's bare end

        r.m_ZoneValid = 0;
        window = Window(*dlg);
        QCOMPARE(CountRed(window, window.rect()), 0);
        QCOMPARE(window.pixel(300, 200 + menu), BLUE);
        QCOMPARE(window.pixel(262, 200 + menu), GREY);          // first grid column
        QCOMPARE(window.pixel(362, 200 + menu), qRgb(0, 0, 0)); // the axis
    }

    // Each graph scale entry sets the scale, the "Height =" text and the one
    // check mark, and the window is redrawn with it.
    void graphScaleCommands_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<double>("plotScale"); // pixels per metre, 0: fitted
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("marks");
        QTest::newRow("&Auto") << 0 << 0.0 << ""
                               << "x.......";
        QTest::newRow("&1m x 1m") << 1 << 200.0 << "1.0 m"
                                  << ".x......";
        QTest::newRow("&3m x 3m") << 2 << 200.0 / 3 << "3.0 m"
                                  << "..x.....";
        QTest::newRow("10m &square") << 3 << 20.0 << " 10 m"
                                     << "...x....";
        QTest::newRow("30m s&quare") << 4 << 200.0 / 30 << " 30 m"
                                     << "....x...";
        QTest::newRow("100m squ&are") << 5 << 2.0 << "100 m"
                                      << ".....x..";
        QTest::newRow("300m squa&re") << 6 << 200.0 / 300 << "300 m"
                                      << "......x.";
        QTest::newRow("1&km x 1km") << 7 << 0.2 << " 1 km"
                                    << ".......x";
    }
    void graphScaleCommands()
    {
        QFETCH(int, scale);
        QFETCH(double, plotScale);
        QFETCH(QString, height);
        QFETCH(QString, marks);
        MessageRecorder messages;
        auto dlg = OpenWindow();
        // Start from another scale, with a stray mark on yet another entry.
        const int other = (scale + 3) % (LAST_SCALE_CHOICE + 1);
        dlg->Record().m_Scale = (scale + 1) % (LAST_SCALE_CHOICE + 1);
        dlg->RecalcAndRedraw();
        ScaleActions(*dlg)[other]->setChecked(true);
        const QImage before = Window(*dlg);

        ScaleActions(*dlg)[scale]->trigger();
        CalcRecord& r = dlg->Record();
        QCOMPARE(r.m_Scale, scale);
        if (plotScale > 0) {
            QCOMPARE(r.m_PlotScale, plotScale);
            QCOMPARE(dlg->findChild<QLabel*>("label1041")->text(), height);
        } else {
            // Fitted: the side of the square in metres, one decimal.
            QCOMPARE(dlg->findChild<QLabel*>("label1041")->text(),
                     QString::asprintf("%.1f m", 200 / r.m_PlotScale));
        }
        QCOMPARE(CheckMarks(*dlg), marks);
        // Triggering the checked entry again keeps its mark.
        ScaleActions(*dlg)[scale]->trigger();
        QCOMPARE(CheckMarks(*dlg), marks);

        const QImage after = Window(*dlg);
        QVERIFY(after.copy(dlg->ZonePlotRect()) != before.copy(dlg->ZonePlotRect()));
        QCOMPARE(after.copy(dlg->ZonePlotRect()), Reference(*dlg));
        QVERIFY(messages.m_Shown.empty());
    }

    // "Save Plot As" writes what the window shows: a PNG whose pixels hold
    // the red outline, an SVG that holds it as lines; Cancel writes nothing;
    // a file that cannot be written is reported.
    void savePlotAs()
    {
        MessageRecorder messages;
        TempFolder folder;
        auto dlg = OpenWindow();
        ScriptedSaveDialog chooser;
        QAction* save = dlg->findChild<QAction*>("actionSavePlotAs");
        QVERIFY(save);
        QCOMPARE(save->text(), QString("Save Plot &As..."));
        QCOMPARE(save->parent()->objectName(), QString("menuFile"));

        chooser.m_Answer = folder.File("zone.png");
        save->trigger();
        QCOMPARE(chooser.m_Filter,
                 std::string("PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg||"));
        QImage png(QString::fromStdString(chooser.m_Answer));
        QCOMPARE(png.size(), ZoneReportSize() * REPORT_MAGNIFICATION);
        // The window's plot drawn at the image's resolution: each red pixel
        // of the window is red in its block, and the lines
        // are smooth, not the window's pixels made larger (a block holds
        // shades between red and the background).
        const QImage plot = Reference(*dlg);
        int red = 0;
        for (int y = 0; y < plot.height(); ++y)
            for (int x = 0; x < plot.width(); ++x)
                if (plot.pixel(x, y) == RED) {
                    ++red;
                    // Some pixel of its block is red, less the shading of
                    // a line at a slant.
                    const QPoint block = (QPoint(x, y) + QPoint(10, 24)) * REPORT_MAGNIFICATION;
                    int redness = 0;
                    for (int dy = 0; dy < REPORT_MAGNIFICATION; ++dy)
                        for (int dx = 0; dx < REPORT_MAGNIFICATION; ++dx) {
                            const QRgb p = png.pixel(block + QPoint(dx, dy));
                            redness = std::max(redness, qRed(p) - std::max(qGreen(p), qBlue(p)));
                        }
                    QVERIFY2(redness >= 128, qPrintable(QString("%1, %2").arg(x).arg(y)));
                }
        QVERIFY(red > 100);
        int shaded = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x) {
                const QRgb p = png.pixel(x, y);
                shaded += qRed(p) == 255 && qGreen(p) > 0 && qGreen(p) < 192 && qBlue(p) > 0;
            }
        QVERIFY(shaded > 50);

        chooser.m_Answer = folder.File("zone.SVG");
        save->trigger();
        QFile svg(QString::fromStdString(chooser.m_Answer));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray drawing = svg.readAll();
        QVERIFY(drawing.startsWith("<?xml"));
        QVERIFY(drawing.contains("stroke=\"#ff0000\""));
        QVERIFY(drawing.contains("Dmax = "));
        QVERIFY(drawing.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"")
                                     .arg(ZoneReportSize().width())
                                     .arg(ZoneReportSize().height())
                                     .toLatin1()));
        QCOMPARE(ZoneReportSize().width(), 224);
        // The picture says what it shows, and the size of a grid square.
        QCOMPARE(ZoneCaption(dlg->Record()).size(), size_t(4));
        QVERIFY(drawing.contains("Call: pip45, 45 kHz"));
        QVERIFY(drawing.contains("Detector: alder12, setting 3"));
        QVERIFY(drawing.contains("Weather: 20"));
        QVERIFY(drawing.contains(dlg->GridLabel().toUtf8()));
        QVERIFY(messages.m_Shown.empty());

        chooser.m_Answer.clear();
        save->trigger();
        QCOMPARE(chooser.m_Asked, 3);
        QVERIFY(messages.m_Shown.empty());

        chooser.m_Answer = folder.File("no such folder/zone.png");
        save->trigger();
        QCOMPARE(messages.m_Shown, std::vector<std::string>{"Cannot save the plot file"});
    }

    // While a box holds no number the plot is of earlier values: it is
    // greyed, and Save Plot As asks for a number instead of saving it.
    void noPlotOfEarlierValuesIsSaved()
    {
        MessageRecorder messages;
        TempFolder folder;
        auto dlg = OpenWindow();
        ScriptedSaveDialog chooser;
        chooser.m_Answer = folder.File("zone.png");
        QVERIFY(CountRed(Window(*dlg), dlg->ZonePlotRect()) > 100);

        auto* t = dlg->findChild<QLineEdit*>("edit1000");
        t->setFocus();
        t->selectAll();
        QTest::keyClicks(t, "12,5");
        QVERIFY(!dlg->ResultsCurrent());
        QVERIFY(dlg->findChild<QLabel*>("label1030")->palette().color(QPalette::WindowText) !=
                dlg->palette().color(QPalette::WindowText));
        QCOMPARE(CountRed(Window(*dlg), dlg->ZonePlotRect()), 0);
        dlg->findChild<QAction*>("actionSavePlotAs")->trigger();
        QCOMPARE(messages.m_Shown, std::vector<std::string>{"Enter a number."});
        QCOMPARE(chooser.m_Asked, 0);
        QVERIFY(!QFile::exists(QString::fromStdString(chooser.m_Answer)));
        QCOMPARE(t->selectedText(), QString("12,5"));

        QTest::keyClick(t, Qt::Key_End);
        QTest::keyClick(t, Qt::Key_Backspace);
        QTest::keyClick(t, Qt::Key_Backspace);
        QVERIFY(dlg->ResultsCurrent());
        QCOMPARE(dlg->findChild<QLabel*>("label1030")->palette().color(QPalette::WindowText),
                 dlg->palette().color(QPalette::WindowText));
        QCOMPARE(dlg->Record().m_T, 12.0);
        QCOMPARE(Window(*dlg).copy(dlg->ZonePlotRect()), Reference(*dlg));
        dlg->findChild<QAction*>("actionSavePlotAs")->trigger();
        QCOMPARE(chooser.m_Asked, 1);
        QVERIFY(QFile::exists(QString::fromStdString(chooser.m_Answer)));
    }
};

QTEST_MAIN(ZonePlotWindowTest)
#include "ZonePlotWindowTest.moc"
