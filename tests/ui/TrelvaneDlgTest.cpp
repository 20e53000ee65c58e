// The main window driven as a user drives it: typing, keys, list choices,
// clicks and menu commands, on the offscreen platform.

#include "calc/SKcalc.h"
#include "platform/CNumeric.h"
#include "platform/MessageRecorder.h"
#include "recalc/Recalculator.h"
#include "recalc/ResultBoxTexts.h"
#include "ui/AboutDlg.h"
#include "ui/TrelvaneDlg.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <functional>
#include <memory>

using namespace trelvane;

namespace {

// The macro is joined to the literal at compile time. The folder ends in a slash, as do the
// temporary folders the tests pass to OpenWindow.
const QString SAMPLE_DEFINITIONS = QStringLiteral(TRELVANE_SAMPLES "definitions/");

// A window on the first-start values (with a sensitivity setting a detector
// accepts), opened on the given definitions folder after tweak.
std::unique_ptr<TrelvaneDlg> OpenWindow(const QString& definitions,
                                        const std::function<void(CalcRecord&)>& tweak = {})
{
    // The record is filled before show, so the window opens on these values and its first
    // calculation uses them. The caller owns the window; it goes when the pointer does, at the end
    // of the test.
    auto dlg = std::make_unique<TrelvaneDlg>();
    CalcRecord& r = dlg->Record();
    SetFirstStartValues(r);
    // Replaces the first-start setting of 100.
    r.m_SensSetting = 8;
    r.m_PathDefinitions = definitions.toStdString();
    // Called last, so a test can override anything set above, the folder and the sensitivity
    // setting included.
    if (tweak)
        tweak(r);
    dlg->show();
    // Focus checks and key clicks depend on an active window. A warning is given instead of a test
    // failure because QVERIFY returns without a value, which a function with a result cannot do.
    if (!QTest::qWaitForWindowActive(dlg.get()))
        qWarning("the window did not become active");
    return dlg;
}

// A wrong name or a wrong widget type stops the program with the name printed, so callers use the
// result without a null check.
template <typename T>
T* Find(const TrelvaneDlg& dlg, const QString& name)
{
    T* child = dlg.findChild<T*>(name);
    if (!child)
        qFatal("no control %s", qPrintable(name));
    return child;
}

// Object names are built from control numbers: 1022 gives edit1022. The lists follow the same
// pattern with their own prefix.
QLineEdit* Box(const TrelvaneDlg& dlg, int id)
{
    return Find<QLineEdit>(dlg, QStringLiteral("edit%1").arg(id));
}

QComboBox* List(const TrelvaneDlg& dlg, int id)
{
    return Find<QComboBox>(dlg, QStringLiteral("list%1").arg(id));
}

// Gives the entries in the order shown, so comparing them checks the sorting as well as the
// content.
QStringList Entries(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// Replaces a box's text as a user does: select all, type.
void Type(QLineEdit* box, const QString& text)
{
    // The first key replaces the selection. An empty text sends no keys at all and would leave the
    // old text standing, hence Delete for that case.
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

// Each control with a value is enabled (1) or disabled (0), in this order.
const int STATE_IDS[] = {
    CTL_F,          CTL_ABAT,  CTL_P,  CTL_ELEV, CTL_TDET, CTL_DIAM, CTL_SENS_SETTING,
    CTL_SENS_LABEL, CTL_SHAPE, CTL_VS, CTL_AA,   CTL_W,    CTL_SE,   CTL_DMAX_TEXT,
    CTL_VOL_TEXT};

// One digit per control in the order of STATE_IDS, so a failed comparison shows by position which
// control is wrong: the third digit is the pressure box, the fourth the elevation box.
QString EnabledStates(const TrelvaneDlg& dlg)
{
    QString states;
    for (int id : STATE_IDS)
        states += dlg.Control(id)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

} // namespace

// Each test opens its own window through OpenWindow and acts on it with key clicks, mouse clicks
// and triggered commands. A MessageRecorder made before the window collects the messages in
// m_Shown, so a test can require an exact list of them or none.
class TrelvaneDlgTest : public QObject {
    Q_OBJECT

private slots:
    void captionSizeAndFirstFocus()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        // OpenWindow just warns when activation fails; here it must succeed, because the first
        // focus is checked below.
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QCOMPARE(dlg->windowTitle(), QString("Trelvane - for calculating bat detection volumes"));
        // It opens at the layout's own size, its smallest, and can grow.
        QCOMPARE(dlg->size(), dlg->minimumSize());
        // Integer arithmetic: 321 * 3 / 2 is 963 / 2, which gives 481.
        QCOMPARE(dlg->width(), 321 * 3 / 2);
        QVERIFY(dlg->maximumWidth() > 2000 && dlg->maximumHeight() > 2000);
        QVERIFY(dlg->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(!dlg->windowIcon().isNull());
        QCOMPARE(QApplication::focusWidget(), Box(*dlg, CTL_T));
        // Dialog units: box 1000 at 125, 18 under the menu bar.
        const int menu = dlg->findChild<QMenuBar*>()->height();
        // Horizontally the same factor applies as for the width: 125 * 3 / 2 is 187. The menu
        // bar's height depends on style and font, so it is measured and added, not fixed.
        QCOMPARE(Box(*dlg, CTL_T)->geometry(), QRect(187, menu + 29, 42, 19));
        QVERIFY(messages.m_Shown.empty());
    }

    void menuHoldsEveryCommand_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("exit") << "actionExit"
                              << "E&xit" << true;
        QTest::newRow("definitions") << "actionPathDefinitions"
                                     << "&Path for Definition files" << true;
        QTest::newRow("data") << "actionPathData"
                              << "Path for &Data files" << true;
        QTest::newRow("heading") << "actionGraphScaleHeading"
                                 << "Graph Scale:" << false;
        const char* scales[] = {"&Auto",       "&1m x 1m",     "&3m x 3m",     "10m &square",
                                "30m s&quare", "100m squ&are", "300m squa&re", "1&km x 1km"};
        // The number in the action's name is the position in the array above, so the order of the
        // texts is part of what is checked.
        for (int i = 0; i < 8; ++i)
            QTest::addRow("scale %d", i)
                << QString("actionGraphScale%1").arg(i) << scales[i] << true;
        QTest::newRow("refresh") << "actionRefresh"
                                 << "R&efresh" << true;
        QTest::newRow("recalc") << "actionRecalc"
                                << "Re&Calc" << true;
        QTest::newRow("run") << "actionRun"
                             << "&Run" << true;
        QTest::newRow("about") << "actionAbout"
                               << "&About Trelvane..." << true;
    }

    void menuHoldsEveryCommand()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        QAction* item = Find<QAction>(*dlg, action);
        QCOMPARE(item->text(), text);
        QCOMPARE(item->isEnabled(), enabled);
        // The heading's name begins with the same prefix as the scale commands, so the prefix
        // alone would count it as checkable; being disabled is what sets it apart.
        QCOMPARE(item->isCheckable(), action.startsWith("actionGraphScale") && enabled);
        // The three commands sit on the menu bar itself.
        const bool onBar =
            action == "actionRefresh" || action == "actionRecalc" || action == "actionRun";
        // Compared in both directions: the three commands must be on the bar, and the other
        // commands must not be.
        QCOMPARE(dlg->findChild<QMenuBar*>()->actions().contains(item), onBar);
    }

    // Group by group as the window reads, the inputs before the computed
    // values.
    void tabOrderFollowsTheLayout()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        const QStringList expected = {"edit1000", "edit1001",  "list1033", "button1053", "edit1003",
                                      "edit1012", "list1035",  "edit1004", "check1037",  "edit1022",
                                      "edit1014", "edit1018",  "edit1025", "edit1015",   "edit1013",
                                      "edit1024", "radio1027", "edit1002", "radio1028"};
        // The focus chain is a ring through all the window's widgets, so the walk ends when it is
        // back at the temperature box. Widgets that Tab does not stop at are left out by their
        // focus policy. Disabled ones stay in: edit1002 is listed although the pressure box is
        // disabled while the elevation is in use.
        QStringList chain;
        QWidget* w = Box(*dlg, CTL_T);
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != Box(*dlg, CTL_T));
        QCOMPARE(chain, expected);
    }

    void accessibleNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        // The texts of label1030 and label1031 are results for the values OpenWindow sets, so
        // these two rows also change when the calculation or those values do.
        const std::pair<const char*, const char*> rows[] = {
            {"edit1000", "T (C)"},
            {"edit1001", "RH (%)"},
            {"edit1024", "Elev (m)"},
            {"edit1002", "P (atmos)"},
            {"edit1003", "F (kHz)"},
            {"edit1012", "Abat (dB re 1uPa@1cm)"},
            {"edit1004", "Sens Setting"},
            {"check1037", "Shape"},
            {"edit1022", "Diam (mm)"},
            {"edit1014", "Tdet (dB re 1uPa)"},
            {"edit1018", "Vs (m per s)"},
            {"edit1025", "W (mm)"},
            {"edit1015", "AA (dB per m)"},
            {"edit1013", "Se (dB)"},
            {"list1033", "BatCall"},
            {"list1035", "Detector"},
            {"radio1027", "Elevation input"},
            {"radio1028", "Pressure input"},
            {"label1030", "Dmax = 501 (m)"},
            {"label1031", "Vol = 2.57e+08 (m^3)"},
            {"label1032", "Zone of Reception from theory"},
        };
        for (const auto& [control, name] : rows)
            QTest::newRow(control) << control << name;
    }

    void accessibleNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        QWidget* widget = Find<QWidget>(*dlg, control);
        // Asks for the name the way assistive software gets it, so a name that comes from a
        // neighbouring label or from the widget's own text counts too.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face);
        if (control.startsWith("list")) {
            // Qt names a list on Unix by its current entry; the name given
            // is the widget's, which the other platforms report.
            QCOMPARE(widget->accessibleName(), name);
            QCOMPARE(face->text(QAccessible::Value), QString("None"));
        } else {
            QCOMPARE(face->text(QAccessible::Name), name);
        }
    }

    // The Part's example folder, and names remembered from an earlier run.
    void listsFromTheDefinitionsFolder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("kept");
        // Two call files and one detector file, with two names that must be passed over: notes.txt
        // has neither ending, and the .bak file has its ending in the wrong place.
        const QStringList example = {"Red_batcall.txt", "x_batdet.txt", "Big_brown_batcall.txt",
                                     "notes.txt", "y_batdet.txt.bak"};
        const QStringList exampleCalls = {"None", "Big_brown", "Red"};
        // The list selects Red while the record keeps the remembered spelling, red. Finding a
        // match does not rewrite the name.
        QTest::newRow("case differs") << example << "red" << exampleCalls << "Red"
                                      << "red";
        QTest::newRow("first that begins with it")
            << example << "Big" << exampleCalls << "Big_brown"
            << "Big";
        // Here the record does change: a name without a match is replaced by None, unlike the
        // empty name in the next row, which stays empty although the list shows None.
        QTest::newRow("unknown becomes None") << example << "Blue" << exampleCalls << "None"
                                              << "None";
        QTest::newRow("empty shows None and stays empty") << example << "" << exampleCalls << "None"
                                                          << "";
        // The ending is cut off from its underscore, so a_b_batcall.txt becomes a_b. Cutting
        // _batcall.txt would leave nothing, so the whole file name stands, and the remembered _b
        // finds it as the first entry that begins that way.
        QTest::newRow("underscore first keeps the whole name")
            << QStringList{"_batcall.txt", "a_b_batcall.txt"} << "_b"
            << QStringList{"None", "_batcall.txt", "a_b"} << "_batcall.txt"
            << "_b";
        QTest::newRow("empty folder") << QStringList{} << "red" << QStringList{"None"} << "None"
                                      << "None";
    }

    void listsFromTheDefinitionsFolder()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, remembered);
        QFETCH(QStringList, calls);
        QFETCH(QString, selected);
        QFETCH(QString, kept);
        QTemporaryDir folder;
        // Opening for writing is enough to create each file, left empty; the lists are built from
        // the names.
        for (const QString& file : files) {
            QFile f(folder.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(folder.path()).mkdir("z_batcall.txt")); // a folder is no definition
        MessageRecorder messages; // the empty files themselves do not load
        auto dlg = OpenWindow(folder.path() + "/",
                              [&](CalcRecord& r) { r.m_NameCall = remembered.toStdString(); });
        QCOMPARE(Entries(List(*dlg, CTL_CALL_LIST)), calls);
        QCOMPARE(List(*dlg, CTL_CALL_LIST)->currentText(), selected);
        // What the list shows and what the record remembers are compared separately, because they
        // differ in some rows.
        QCOMPARE(QString::fromStdString(dlg->Record().m_NameCall), kept);
        // The expected detectors follow from the files: only the example folder holds a detector
        // definition, and y_batdet.txt.bak must not add a second entry.
        const QStringList detectors =
            files.contains("x_batdet.txt") ? QStringList{"None", "x"} : QStringList{"None"};
        QCOMPARE(Entries(List(*dlg, CTL_DETECTOR_LIST)), detectors);
    }

    void newFolderShowsOnlyAfterRefresh()
    {
        MessageRecorder messages;
        QTemporaryDir empty;
        auto dlg = OpenWindow(empty.path() + "/");
        QCOMPARE(Entries(List(*dlg, CTL_CALL_LIST)), QStringList{"None"});
        // Changing the path in the record alone must leave the lists as they are; it is Refresh
        // that reads the folder again.
        dlg->Record().m_PathDefinitions = SAMPLE_DEFINITIONS.toStdString();
        QCOMPARE(Entries(List(*dlg, CTL_CALL_LIST)), QStringList{"None"});
        Find<QAction>(*dlg, "actionRefresh")->trigger();
        // The inner brackets keep the commas of the list from splitting the macro's arguments.
        QCOMPARE(Entries(List(*dlg, CTL_CALL_LIST)), (QStringList{"None", "noctule22", "pip45"}));
        QCOMPARE(Entries(List(*dlg, CTL_DETECTOR_LIST)),
                 (QStringList{"None", "alder12", "fieldmic16"}));
    }

    // Values read in the exchange order; a box that is not a number stops it
    // there with the focus on that box.
    void exchangeStopsAtANonNumber()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        CalcRecord& r = dlg->Record();
        Type(Box(*dlg, CTL_F), "7.5"); // before the bad box: read
        Type(Box(*dlg, CTL_RH), "high");
        Type(Box(*dlg, CTL_T), "12"); // after it: left alone
        // True reads the boxes into the record, false writes the record to the boxes. A false
        // result means that reading stopped at a box.
        QVERIFY(!dlg->DoDataExchange(true));
        // Exactly one message, from this exchange: typing the bad text showed none.
        QCOMPARE(messages.m_Shown, std::vector<std::string>{"Enter a number."});
        QCOMPARE(r.m_F, 7.5);
        // The box holds 12, but the humidity box comes earlier in the order, so the temperature
        // was not reached and the record still has its starting value.
        QCOMPARE(r.m_T, 20.0);
        QCOMPARE(QApplication::focusWidget(), Box(*dlg, CTL_RH));
        // The bad text is selected whole, so the next key typed replaces it.
        QCOMPARE(Box(*dlg, CTL_RH)->selectedText(), QString("high"));
    }

    // A text typed into a box, key by key: a number is one when nothing but
    // white space follows it. A number recalculates at once and the box
    // keeps the text as typed; any other text greys the results, says why
    // in the status line, shows no message while typed, and is refused
    // with "Enter a number." at the next exchange.
    void typedTextIsReadWhole_data()
    {
        // The value column counts only in rows where number is true; the others carry 0.0 as a
        // filler.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << CTL_T << "12.25" << true << 12.25;
        QTest::newRow("leading blanks") << CTL_T << "  -3" << true << -3.0;
        QTest::newRow("trailing blanks") << CTL_T << "7  " << true << 7.0;
        // An exponent is part of a number: 1.5e1 is read as 15. Without its digits, as in 1e
        // further down, the same form is refused.
        QTest::newRow("exponent") << CTL_T << "1.5e1" << true << 15.0;
        QTest::newRow("point at the end") << CTL_T << "1." << true << 1.0;
        QTest::newRow("comma decimal") << CTL_T << "12,5" << false << 0.0;
        // Reading just the leading digits would take this as 8 and hide the slip, so the letter
        // left over makes the whole text no number.
        QTest::newRow("letter O for a nought") << CTL_RH << "8O" << false << 0.0;
        QTest::newRow("unit after the number") << CTL_T << "18 C" << false << 0.0;
        QTest::newRow("exponent unfinished") << CTL_T << "1e" << false << 0.0;
        QTest::newRow("point only") << CTL_T << "." << false << 0.0;
        QTest::newRow("sign only") << CTL_T << "-" << false << 0.0;
        QTest::newRow("empty") << CTL_T << "" << false << 0.0;
    }

    void typedTextIsReadWhole()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        QLineEdit* edit = Box(*dlg, box);
        Type(edit, text);
        // Checked straight after typing: the recalculation that each key may start must not
        // rewrite the box, or 7 with two blanks would lose them.
        QCOMPARE(edit->text(), text);
        QVERIFY(messages.m_Shown.empty());
        // Results count as current exactly when the text is a number.
        QCOMPARE(dlg->ResultsCurrent(), number);
        QAccessibleInterface* status =
            QAccessible::queryAccessibleInterface(Find<QLabel>(*dlg, "statusLine"));
        if (number) {
            const CalcRecord& r = dlg->Record();
            QCOMPARE(box == CTL_T ? r.m_T : r.m_RH, value);
            // The speed of sound shown is that of the number typed.
            QCOMPARE(Box(*dlg, CTL_VS)->toolTip(),
                     QString::fromStdString(
                         FormatC("%.*g", 15, SKcalc().SpeedOfSound(r.m_P, r.m_T, r.m_RH))));
            QCOMPARE(status->text(QAccessible::Name), QString());
            QVERIFY(dlg->DoDataExchange(true));
        } else {
            QCOMPARE(status->text(QAccessible::Name),
                     QString("Results not current: %1 does not hold a number")
                         .arg(box == CTL_T ? "T (C)" : "RH (%)"));
            // Greying shows as a text colour on the result label that differs from the window's
            // own.
            QVERIFY(Find<QLabel>(*dlg, "label1030")->palette().color(QPalette::WindowText) !=
                    dlg->palette().color(QPalette::WindowText));
            // Enter forces an exchange, and that is where the refusal appears: one message, with
            // the focus back on the box and its text selected.
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(messages.m_Shown, std::vector<std::string>{"Enter a number."});
            QCOMPARE(QApplication::focusWidget(), edit);
            QCOMPARE(edit->selectedText(), text);
        }
        // Holds for both branches: neither an accepted nor a refused exchange tidies the text.
        QCOMPARE(edit->text(), text);
    }

    // A value typed and left with Tab or a click elsewhere is the value the
    // results, Save Plot As and New use: nothing waits for Enter.
    void aTypedValueIsUsedWhenLeft_data()
    {
        QTest::addColumn<bool>("tab");
        QTest::newRow("Tab") << true;
        QTest::newRow("mouse click") << false;
    }

    void aTypedValueIsUsedWhenLeft()
    {
        QFETCH(bool, tab);
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        // Kept for comparison at the end, to show that the zone itself was recalculated and not
        // just the boxes.
        const QString dmaxBefore = Find<QLabel>(*dlg, "label1030")->text();
        Type(Box(*dlg, CTL_RH), "8");
        if (tab)
            QTest::keyClick(Box(*dlg, CTL_RH), Qt::Key_Tab);
        else
            QTest::mouseClick(Box(*dlg, CTL_ABAT), Qt::LeftButton);
        // Makes sure the box really was left; otherwise the checks below would say nothing about
        // leaving it.
        QVERIFY(QApplication::focusWidget() != Box(*dlg, CTL_RH));
        const CalcRecord& r = dlg->Record();
        QCOMPARE(r.m_RH, 8.0);
        QCOMPARE(Box(*dlg, CTL_VS)->toolTip(),
                 QString::fromStdString(FormatC("%.*g", 15, SKcalc().SpeedOfSound(r.m_P, 20, 8))));
        QCOMPARE(Box(*dlg, CTL_AA)->toolTip(),
                 QString::fromStdString(FormatC(
                     "%.*g", 15, SKcalc().AtmosphericAbsorption(r.m_P, 20, 8, r.m_F * 1000))));
        QVERIFY(Find<QLabel>(*dlg, "label1030")->text() != dmaxBefore);
        QVERIFY(dlg->ResultsCurrent());
        QVERIFY(messages.m_Shown.empty());
    }

    // Why the zone cannot be calculated shows in the status line, beside the
    // unchanged text in the window, and goes once it can be.
    void statusLineSaysWhyThereIsNoZone_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("why");
        QTest::newRow("pressure") << CTL_P << "1013"
                                  << "pressure 1013 atm is outside 0.1 to 2 atm";
        QTest::newRow("humidity") << CTL_RH << "111"
                                  << "humidity 111 % is outside 0 to 100 %";
        // The call level starts at 100 dB, so a threshold of 150 dB leaves it 50 dB short.
        QTest::newRow("call below the threshold")
            << CTL_TDET << "150"
            << "the call does not reach the detector's threshold: 50 dB short";
    }

    void statusLineSaysWhyThereIsNoZone()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, why);
        MessageRecorder messages;
        // With the pressure as input its box can be typed into, which the first row needs.
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS, [](CalcRecord& r) { r.m_UseP = 1; });
        QLabel* status = Find<QLabel>(*dlg, "statusLine");
        // The line is read through its accessible name, so the test covers what a screen reader
        // would say. An empty name stands for no complaint.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(status);
        QCOMPARE(read->text(QAccessible::Name), QString());
        // Typed back at the end: the reason must go as soon as the value is usable again.
        const QString before = Box(*dlg, box)->text();
        Type(Box(*dlg, box), text);
        QCOMPARE(Find<QLabel>(*dlg, "label1032")->text(),
                 QString("Unable to calculate Zone of Reception"));
        QCOMPARE(read->text(QAccessible::Name), why);
        QVERIFY(status->isVisible());
        // The line has to lie inside the window and below the result labels, where it hides none
        // of them.
        QVERIFY(dlg->rect().contains(status->geometry()));
        QVERIFY(status->geometry().top() > Find<QLabel>(*dlg, "label1031")->geometry().bottom());
        Type(Box(*dlg, box), before);
        QCOMPARE(read->text(QAccessible::Name), QString());
        QVERIFY(messages.m_Shown.empty());
    }

    void numbersShowWithFifteenDigitsAndOnlyWhenChanged()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        QSignalSpy changes(Box(*dlg, CTL_T), &QLineEdit::textChanged);
        dlg->DoDataExchange(false);
        // The texts already match the record, so writing them again must send no signal. Rewriting
        // a box needlessly would also move the user's cursor.
        QCOMPARE(changes.count(), 0);
        dlg->Record().m_T = 1.0 / 3;
        dlg->Record().m_RH = 1e-20;
        dlg->DoDataExchange(false);
        // One write for the temperature; the spy does not watch the humidity box. A third is shown
        // with 15 threes, and 1e-20 keeps its exponent and is not shown as 0.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(Box(*dlg, CTL_T)->text(), QString("0.333333333333333"));
        QCOMPARE(Box(*dlg, CTL_RH)->text(), QString("1e-20"));
    }

    // The exchange's own writes to the elevation box are no user change.
    void exchangeDoesNotRecalculate()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        const QString pressure = Box(*dlg, CTL_P)->text();
        // 3000 m would give another pressure, so a recalculation set off by writing the elevation
        // box would show in the pressure box.
        dlg->Record().m_Elev = 3000;
        dlg->DoDataExchange(false);
        QCOMPARE(Box(*dlg, CTL_ELEV)->text(), QString("3000"));
        QCOMPARE(Box(*dlg, CTL_P)->text(), pressure);
    }

    // Typing a decimal or negative elevation, one key at a time.
    void elevationCanBeTyped()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        QLineEdit* elev = Box(*dlg, CTL_ELEV);
        QLineEdit* p = Box(*dlg, CTL_P);
        Type(elev, "");
        // A lone minus sign is no number yet. It must stay in the box without a message, or no
        // negative value could be typed.
        QTest::keyClicks(elev, "-");
        QCOMPARE(elev->text(), QString("-"));
        QTest::keyClicks(elev, "1");
        const QString atMinusOne = p->text();
        // Here the text is a number again, equal to -1. Writing that number back would remove the
        // point and make the decimals impossible to type.
        QTest::keyClicks(elev, ".");
        QCOMPARE(elev->text(), QString("-1."));
        QTest::keyClicks(elev, "5");
        QCOMPARE(elev->text(), QString("-1.5"));
        QVERIFY(messages.m_Shown.empty());
        QCOMPARE(dlg->Record().m_Elev, -1.5);
        // The pressure at -1 m was kept above; the half metre added since must change it, which
        // shows that the last key recalculated.
        QVERIFY(p->text() != atMinusOne);
        // Select and type again: the pressure has to match 2500 m and not an earlier step such as
        // 250 m.
        Type(elev, "2500");
        QCOMPARE(p->text(),
                 QString::fromStdString(FormatC("%.*g", 15, SKcalc().PressureFromElevation(2500))));
        // An unfinished text is read, and refused, at the next exchange.
        Type(elev, ".");
        QVERIFY(messages.m_Shown.empty());
        QTest::keyClick(elev, Qt::Key_Return);
        QCOMPARE(messages.m_Shown, std::vector<std::string>{"Enter a number."});
        QCOMPARE(QApplication::focusWidget(), elev);
    }

    // Every way a user makes the window recalculate, and the enabled states
    // after it. "10" typed in the temperature box beforehand shows whether
    // the recalculation read the boxes.
    void everyTriggerRecalculates_data()
    {
        // The states read against the order given below. Choosing a call clears the first two
        // digits, F and Abat, which then come from the file. Choosing a detector clears Tdet and
        // Diam and sets the three for the sensitivity setting, its label and Shape. The radio
        // buttons swap P and Elev.
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("states");
        // F Abat P Elev Tdet Diam Sens SensLabel Shape Vs AA W Se Dmax Vol
        QTest::newRow("bat call list") << "call"
                                       << "000111000111111";
        QTest::newRow("detector list") << "detector"
                                       << "110100111111111";
        QTest::newRow("pressure radio") << "pressure"
                                        << "111011000111111";
        QTest::newRow("elevation radio") << "elevation"
                                         << "110111000111111";
        QTest::newRow("Shape") << "shape"
                               << "000100111111111";
        QTest::newRow("typing an elevation") << "typing"
                                             << "110111000111111";
        QTest::newRow("Enter") << "enter"
                               << "110111000111111";
        QTest::newRow("ReCalc") << "recalc"
                                << "110111000111111";
        QTest::newRow("Refresh") << "refresh"
                                 << "110111000111111";
    }

    void everyTriggerRecalculates()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, states);
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS, [&](CalcRecord& r) {
            r.m_F1 = 45; // a frequency the sample detector has a direction table for
            // A click on a radio button that is already chosen changes nothing, so this row starts
            // with the pressure selected.
            if (trigger == "elevation")
                r.m_UseP = 1;
            // Shape is enabled only with a detector chosen, as the detector row's states show, so
            // the names are set before the window opens.
            if (trigger == "shape") {
                r.m_NameCall = "noctule22";
                r.m_NameDetector = "alder12";
            }
        });
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QLineEdit* vs = Box(*dlg, CTL_VS);
        const QString before = vs->text();
        {
            // A value in the box the trigger must read: put there without
            // the typing that would recalculate at once.
            const QSignalBlocker quiet(Box(*dlg, CTL_T));
            Box(*dlg, CTL_T)->setText("10");
        }
        // Proves that the quiet change recalculated nothing, so a new speed of sound further down
        // is the trigger's doing.
        QCOMPARE(vs->text(), before);

        if (trigger == "call" || trigger == "detector") {
            QComboBox* list = List(*dlg, trigger == "call" ? CTL_CALL_LIST : CTL_DETECTOR_LIST);
            list->setFocus();
            // Moves from None to the first definition, noctule22 or alder12.
            QTest::keyClick(list, Qt::Key_Down);
        } else if (trigger == "pressure" || trigger == "elevation") {
            QTest::mouseClick(
                Find<QRadioButton>(*dlg, trigger == "pressure" ? "radio1028" : "radio1027"),
                Qt::LeftButton);
        } else if (trigger == "shape") {
            QTest::mouseClick(Find<QCheckBox>(*dlg, "check1037"), Qt::LeftButton);
        } else if (trigger == "typing") {
            // An extra nought leaves the elevation at 0, so the change in the speed of sound comes
            // from the temperature alone.
            QTest::keyClicks(Box(*dlg, CTL_ELEV), "0");
        } else if (trigger == "enter") {
            QTest::keyClick(Box(*dlg, CTL_T), Qt::Key_Return);
            // Enter recalculates and must not close the window, as it would through a dialog's
            // default button.
            QVERIFY(dlg->isVisible());
        } else {
            Find<QAction>(*dlg, trigger == "recalc" ? "actionRecalc" : "actionRefresh")->trigger();
        }

        QVERIFY(messages.m_Shown.empty());
        // The record has the 10 that was placed in the box unseen, so the trigger read the boxes
        // before it calculated.
        QCOMPARE(dlg->Record().m_T, 10.0);
        QVERIFY(vs->text() != before);
        QCOMPARE(EnabledStates(*dlg), states);
        if (trigger == "shape")
            QCOMPARE(Find<QLabel>(*dlg, "label1032")->text(),
                     QString("Zone of Reception from detector"));
    }

    void noneBringsBackTheOwnValues()
    {
        MessageRecorder messages;
        // The own values are chosen to differ from those in the two files, so the text in a box
        // tells which source it came from.
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS, [](CalcRecord& r) {
            r.m_NameCall = "pip45";
            r.m_NameDetector = "alder12";
            r.m_F1 = 40;
            r.m_Sig1 = 110;
            r.m_Sens1 = 7;
            r.m_Diam1 = 15;
        });
        // The files win while they are selected: 45 and 166 from the call and 12 from the
        // detector, in place of 40, 110 and 15.
        QCOMPARE(Box(*dlg, CTL_F)->text(), QString("45"));
        QCOMPARE(Box(*dlg, CTL_ABAT)->text(), QString("166"));
        QCOMPARE(Box(*dlg, CTL_DIAM)->text(), QString("12"));

        QComboBox* calls = List(*dlg, CTL_CALL_LIST);
        calls->setFocus();
        // Home goes to the first entry, None. The own values come back, which shows that loading
        // the file had not overwritten them.
        QTest::keyClick(calls, Qt::Key_Home);
        QCOMPARE(calls->currentText(), QString("None"));
        QCOMPARE(Box(*dlg, CTL_F)->text(), QString("40"));
        QCOMPARE(Box(*dlg, CTL_ABAT)->text(), QString("110"));

        QComboBox* detectors = List(*dlg, CTL_DETECTOR_LIST);
        detectors->setFocus();
        QTest::keyClick(detectors, Qt::Key_Home);
        QCOMPARE(Box(*dlg, CTL_TDET)->text(), QString("7"));
        QCOMPARE(Box(*dlg, CTL_DIAM)->text(), QString("15"));
        // Choosing None stores the word itself and not an empty name.
        QCOMPARE(dlg->Record().m_NameDetector, std::string("None"));
        QVERIFY(messages.m_Shown.empty());
    }

    void pressureRadioShowsTheOwnPressure()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS, [](CalcRecord& r) {
            r.m_Elev = 2000;
            r.m_P1 = 0.9;
        });
        // Before the click the box shows the pressure worked out from 2000 m; the own pressure of
        // 0.9 waits in m_P1.
        QVERIFY(Box(*dlg, CTL_P)->text() != QString("0.9"));
        QTest::mouseClick(Find<QRadioButton>(*dlg, "radio1028"), Qt::LeftButton);
        QCOMPARE(Box(*dlg, CTL_P)->text(), QString("0.9"));
    }

    void exitStaysOpenOnANonNumber()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        Type(Box(*dlg, CTL_RH), "wet");
        // Exit reads the boxes first, and the window stays open when a box is refused, so the user
        // can correct it.
        Find<QAction>(*dlg, "actionExit")->trigger();
        QVERIFY(dlg->isVisible());
        QCOMPARE(messages.m_Shown, std::vector<std::string>{"Enter a number."});
        Type(Box(*dlg, CTL_RH), "60");
        Find<QAction>(*dlg, "actionExit")->trigger();
        QVERIFY(!dlg->isVisible());
        // Once the text is corrected, Exit ends the dialog as accepted, with the 60 in the record.
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(dlg->Record().m_RH, 60.0);
    }

    // What OnDestroy keeps as the user's own values.
    void closingKeepsTheOwnValues()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS, [](CalcRecord& r) {
            // With a call file chosen and the pressure as input, some boxes hold the user's own
            // values and others do not, so both outcomes are checked at once.
            r.m_NameCall = "pip45";
            r.m_UseP = 1;
        });
        Type(Box(*dlg, CTL_P), "0.95");
        Type(Box(*dlg, CTL_TDET), "9");
        dlg->close();
        QVERIFY(!dlg->isVisible());
        // The window is closed but still owned by dlg, so its record can be read.
        const CalcRecord& r = dlg->Record();
        // The pressure was typed with the pressure as input, and no detector is selected, so both
        // typed values are kept as own values.
        QCOMPARE(r.m_P1, 0.95);
        QCOMPARE(r.m_Sens1, 9.0);
        QCOMPARE(r.m_F1, 1.0); // the call file's 45 kHz is not the user's own
        // Stays at its starting value, for the same reason as the frequency: the level in the box
        // came from the call file.
        QCOMPARE(r.m_Sig1, 100.0);
    }

    void aboutBox()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        QString caption, version, text;
        bool iconShown = false;
        // Must be queued before the command is triggered: the About box is modal and trigger does
        // not return until its button is clicked.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
            QVERIFY(about);
            // The texts are copied out while the box exists and compared after it has gone.
            caption = about->windowTitle();
            version = about->findChild<QLabel*>("version")->text();
            text = about->findChild<QPlainTextEdit*>("edit1029")->toPlainText();
            iconShown = !about->findChild<QLabel*>("icon")->pixmap().isNull();
            QTest::mouseClick(about->findChild<QPushButton*>("button1"), Qt::LeftButton);
        });
        Find<QAction>(*dlg, "actionAbout")->trigger();
        QCOMPARE(caption, QString("About Trelvane"));
        QCOMPARE(version, QString("Trelvane Version 1.3"));
        QCOMPARE(text.split('\n').size(), 5);
        QVERIFY(iconShown);
        QVERIFY(dlg->isVisible());
    }

    // A number typed digit by digit passes through values the detector's
    // tables do not cover: no box takes the keyboard while the user types,
    // the status line says why there is no zone, and a value left with Tab
    // that cannot be used is said in a box, once.
    void typingThroughAnUnusableValueShowsNoBox_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("first");   // typed first, alone in the box
        QTest::addColumn<QString>("rest");    // then these keys
        QTest::addColumn<QString>("atFirst"); // the status after the first key
        QTest::addColumn<QString>("atRest");  // the status, and the box on Tab, at the end
        // 4 kHz lies below the table's start at 15 kHz, so the first key makes the zone unusable
        // and the second makes it usable again.
        QTest::newRow("40 kHz through 4 kHz") << CTL_F << "4"
                                              << "0"
                                              << "Frequency data table incomplete"
                                              << "";
        // The reverse case: setting 1 is covered and 12 is not, so the trouble begins with the
        // last key and is still there when Tab is pressed.
        QTest::newRow("setting 12 through 1") << CTL_SENS_SETTING << "1"
                                              << "2"
                                              << ""
                                              << "Sensitivity data table incomplete";
    }

    void typingThroughAnUnusableValueShowsNoBox()
    {
        QFETCH(int, box);
        QFETCH(QString, first);
        QFETCH(QString, rest);
        QFETCH(QString, atFirst);
        QFETCH(QString, atRest);
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS, [](CalcRecord& r) {
            r.m_NameDetector = "alder12"; // its frequency table starts at 15 kHz
            r.m_F1 = 30;
        });
        QLabel* status = Find<QLabel>(*dlg, "statusLine");
        // 30 kHz and the starting setting are covered by the tables, so a zone lost later is due
        // to the keys typed.
        QVERIFY(dlg->Record().m_ZoneValid);
        Type(Box(*dlg, box), first);
        QVERIFY(messages.m_Shown.empty());
        // The comparison is with the beginning because the status can go on with more detail. An
        // empty atFirst matches any status; for that row the zone check on the next line decides.
        QCOMPARE(dlg->StatusText().startsWith(atFirst), true);
        QCOMPARE(dlg->Record().m_ZoneValid != 0, atFirst.isEmpty());
        // Sent without selecting again, so these keys follow the first one as they would in
        // ordinary typing.
        QTest::keyClicks(Box(*dlg, box), rest);
        QVERIFY(messages.m_Shown.empty());
        // No key was swallowed by a box.
        QCOMPARE(Box(*dlg, box)->text(), first + rest);
        // Had a message box opened, the focus would have moved to it.
        QCOMPARE(QApplication::focusWidget(), Box(*dlg, box));
        QCOMPARE(dlg->Record().m_ZoneValid != 0, atRest.isEmpty());
        QVERIFY(dlg->StatusText().startsWith(atRest));
        // The whole reason is in the tip; the line itself fits its room.
        QCOMPARE(status->toolTip(), dlg->StatusText());
        // Measured in pixels with the label's own font, so the text shown is not cut off at the
        // edge.
        QVERIFY(status->fontMetrics().horizontalAdvance(status->text()) <=
                status->contentsRect().width());

        QTest::keyClick(Box(*dlg, box), Qt::Key_Tab);
        const std::vector<std::string> boxes = atRest.isEmpty()
                                                   ? std::vector<std::string>{}
                                                   : std::vector<std::string>{atRest.toStdString()};
        // Tries again for a while, since the message may come only after the focus change has been
        // handled.
        QTRY_COMPARE(messages.m_Shown, boxes);
        // Leaving the next box must not repeat the message. The short wait lets a late one arrive
        // before the list is compared again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::qWait(20);
        QCOMPARE(messages.m_Shown, boxes); // once
    }

    // A list choice recalculates as typing does: the None call's own 1 kHz,
    // below the detector's tables, is said on the status line only. The
    // ReCalc command says it in a box.
    void aChoiceShowsNoBoxButReCalcDoes()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS, [](CalcRecord& r) {
            r.m_NameDetector = "alder12";
            r.m_NameCall = "noctule22";
        });
        // The call file's frequency is covered by the detector's tables, so the trouble below
        // comes from the change to None.
        QVERIFY(dlg->Record().m_ZoneValid);
        QComboBox* calls = List(*dlg, CTL_CALL_LIST);
        calls->setFocus();
        QTest::keyClick(calls, Qt::Key_Home);
        QCOMPARE(calls->currentText(), QString("None"));
        QCOMPARE(dlg->Record().m_F, 1.0);
        QVERIFY(messages.m_Shown.empty());
        QVERIFY(dlg->StatusText().startsWith("Frequency data table incomplete"));
        // Same state and same reason, but asked for by command: now one message is shown, and the
        // status line goes on saying it.
        Find<QAction>(*dlg, "actionRecalc")->trigger();
        QCOMPARE(messages.m_Shown, std::vector<std::string>{"Frequency data table incomplete"});
        QVERIFY(dlg->StatusText().startsWith("Frequency data table incomplete"));
    }

    // Escape, in a box or on the window, leaves the window open.
    void escapeKeepsTheWindow()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        // Escape closes a QDialog by default, so both routes are tried: through a box that has the
        // focus, and straight to the window.
        QTest::keyClick(Box(*dlg, CTL_T), Qt::Key_Escape);
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        QVERIFY(dlg->isVisible());
        QVERIFY(messages.m_Shown.empty());
    }

    // The layout's own size shows the plot as it always was; a larger
    // window gives the room to the plot, and the texts below it and the
    // status line move with it.
    void theWindowGrowsAndThePlotWithIt()
    {
        MessageRecorder messages;
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
        const QRect small = dlg->ZonePlotRect();
        QCOMPARE(small.size(), QSize(204, 204));
        const QSize first = dlg->size();
        // Measured at the first size, so the same gap can be required after growing without fixing
        // the line's height.
        const int statusGap = dlg->height() - Find<QLabel>(*dlg, "statusLine")->geometry().bottom();
        dlg->resize(first + QSize(400, 300));
        // The new size may arrive through the event loop, so the check waits for it.
        QTRY_COMPARE(dlg->size(), first + QSize(400, 300));
        const QRect plot = dlg->ZonePlotRect();
        QCOMPARE(plot.topLeft(), small.topLeft());
        // The plot stays square and takes the smaller of the two gains: 204 + 300 is 504, although
        // the window is 400 wider.
        QCOMPARE(plot.size(), QSize(504, 504));
        QLabel* status = Find<QLabel>(*dlg, "statusLine");
        QCOMPARE(dlg->height() - status->geometry().bottom(), statusGap);
        QCOMPARE(status->width(), dlg->width());
        // These must keep clear of the plot above, the status line below and the right edge. The
        // label's name is the failure message, since one check serves all three.
        for (const char* below : {"label1030", "label1031", "label1041"}) {
            const QRect text = Find<QLabel>(*dlg, below)->geometry();
            QVERIFY2(text.top() > plot.bottom() && text.bottom() < status->geometry().top() &&
                         text.right() < dlg->width(),
                     below);
        }
        // Drawn to fill its square: the plot's blue covers most of it.
        const QImage shot = dlg->grab().toImage().copy(plot);
        int blue = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                blue += shot.pixelColor(x, y) == QColor(192, 192, 255);
        QVERIFY2(blue > shot.width() * shot.height() * 3 / 5, qPrintable(QString::number(blue)));
        // Back to the first size, to show that the layout depends on the size alone and not on how
        // it was reached.
        dlg->resize(first);
        QTRY_COMPARE(dlg->ZonePlotRect(), small);
    }

    // The computed boxes: read-only, at the precision their captions imply,
    // from their first digit whatever the focus, every digit in the tip and
    // on the clipboard.
    void resultBoxesShowWhatTheirCaptionsImply()
    {
        MessageRecorder messages;
        // With 40 kHz the shown figures can be followed: 343.8 m per s over 40 kHz is a wavelength
        // of about 8.60 mm, and the call's 100 dB less the threshold of 6 leaves 94.0.
        auto dlg = OpenWindow(SAMPLE_DEFINITIONS, [](CalcRecord& r) { r.m_F1 = 40; });
        const CalcRecord& r = dlg->Record();
        const std::pair<int, ResultBox> boxes[] = {{CTL_VS, ResultBox::SPEED_OF_SOUND},
                                                   {CTL_W, ResultBox::WAVELENGTH},
                                                   {CTL_AA, ResultBox::ABSORPTION},
                                                   {CTL_SE, ResultBox::EXCESS_LEVEL}};
        // In the same order as boxes above, since the loop pairs them by index.
        const double values[] = {r.m_Vs, r.m_W, r.m_AA, r.m_Se};
        const QStringList shown = {"343.8", "8.60", "1.32", "94.0"};
        for (std::size_t i = 0; i < std::size(boxes); ++i) {
            QLineEdit* box = Box(*dlg, boxes[i].first);
            QVERIFY(box->isReadOnly());
            // Compared with the formatting function and then with fixed text, so a change in that
            // function alone does not pass unseen.
            QCOMPARE(box->text(),
                     QString::fromStdString(ResultBoxText(boxes[i].second, values[i])));
            QCOMPARE(box->text(), shown[int(i)]);
            QCOMPARE(box->toolTip(), QString::fromStdString(FullValueText(values[i])));
        }
        // Tabbed into, and recalculated while it has the focus.
        Box(*dlg, CTL_TDET)->setFocus();
        // The speed of sound follows Tdet in the tab order. Tabbing into a line edit usually
        // selects its text and puts the cursor at the end, which would scroll a long value's first
        // digits out of view.
        QTest::keyClick(Box(*dlg, CTL_TDET), Qt::Key_Tab);
        QLineEdit* vs = Box(*dlg, CTL_VS);
        QCOMPARE(QApplication::focusWidget(), vs);
        QCOMPARE(vs->cursorPosition(), 0);
        // Recalculates with a new temperature. Because r refers to the live record, the clipboard
        // check below uses the new speed.
        Type(Box(*dlg, CTL_T), "12.5");
        vs->setFocus();
        QCOMPARE(vs->cursorPosition(), 0);
        // End, then Shift with Home, selects the whole text as a user would before copying.
        QTest::keyClick(vs, Qt::Key_End);
        QTest::keyClick(vs, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(vs, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString::fromStdString(FullValueText(r.m_Vs)));
        // The box shows about five characters, so a longer text proves that the full value was
        // copied and not the rounded one.
        QVERIFY(QGuiApplication::clipboard()->text().size() > 6);
        QVERIFY(messages.m_Shown.empty());
    }

    // Numbers keep the full stop when the user's locale writes a comma.
    void fullStopUnderACommaLocale()
    {
        // Copied into a string because a later setlocale call may overwrite the text that the
        // returned pointer leads to.
        const std::string old = std::setlocale(LC_ALL, nullptr);
        // A null result means the locale could not be set and the old one still applies, so the
        // skip leaves nothing to restore.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            QSKIP("de_DE.UTF-8 is not installed (scripts/setup installs it)");
        // Qt has its own default locale beside that of the C library, and either could bring a
        // comma into the numbers, so both are switched.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            // The inner block destroys the window and the recorder before the locales are put
            // back.
            MessageRecorder messages;
            auto dlg = OpenWindow(SAMPLE_DEFINITIONS);
            Type(Box(*dlg, CTL_T), "12.5");
            QTest::keyClick(Box(*dlg, CTL_T), Qt::Key_Return);
            // 12.5 must be read in full: parsing by the C locale would stop at the full stop, with
            // 12.
            QCOMPARE(dlg->Record().m_T, 12.5);
            QVERIFY(Box(*dlg, CTL_VS)->text().contains('.'));
            QVERIFY(!Box(*dlg, CTL_VS)->text().contains(','));
            QVERIFY(Find<QLabel>(*dlg, "label1031")->text().startsWith("Vol = 2."));
            QVERIFY(messages.m_Shown.empty());
        }
        // Both settings belong to the whole process, so they are restored for whatever runs
        // afterwards.
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, old.c_str());
    }
};

// Creates the QApplication and runs the slots in the order they are declared, with one call per
// data row.
QTEST_MAIN(TrelvaneDlgTest)
#include "TrelvaneDlgTest.moc"
