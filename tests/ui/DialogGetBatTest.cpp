// The New Bat Call dialog driven from the main window's "New" button as a
// user drives it: typing the distance and the name, OK, Cancel, Enter.

#include "platform/MessageRecorder.h"
#include "recalc/Recalculator.h"
#include "support/TempFolder.h"
#include "support/WindowBoxes.h"
#include "ui/DialogGetBat.h"
#include "ui/TrelvaneDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace trelvane;

namespace {

// The main window with no definitions chosen: 20 °C, 50 %, elevation 0 m,
// threshold 6 dB, the own call at `kHz` and 100 dB, on `folder`, which holds
// the pipistrelle-type call "pip45".
std::unique_ptr<TrelvaneDlg> OpenWindow(const TempFolder& folder, double kHz,
                                        const std::function<void(CalcRecord&)>& tweak = {})
{
    QFile::copy(QStringLiteral(TRELVANE_SAMPLES "definitions/pip45_batcall.txt"),
                QString::fromStdString(folder.File("pip45_batcall.txt")));
    auto dlg = std::make_unique<TrelvaneDlg>();
    CalcRecord& r = dlg->Record();
    SetFirstStartValues(r);
    r.m_F1 = kHz;
    r.m_PathDefinitions = folder.Folder();
    r.m_NameCall = "None";
    r.m_NameDetector = "None";
    if (tweak)
        tweak(r);
    dlg->show();
    if (!QTest::qWaitForWindowActive(dlg.get()))
        qWarning("the window did not become active");
    return dlg;
}

void Click(const QWidget& dialog, const char* button)
{
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
}

// Clicks "New" and runs `user` on the open dialog; false when no dialog
// opened.
bool NewBatCall(TrelvaneDlg& dlg, const std::function<void(DialogGetBat&)>& user)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<DialogGetBat*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        user(*dialog);
        // Whatever the user left open is cancelled, so the test goes on.
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::mouseClick(dlg.findChild<QPushButton*>("button1053"), Qt::LeftButton);
    return opened;
}

// Types the distance and the name and clicks OK; true when the dialog closed.
bool Enter(DialogGetBat& dialog, const QString& dmax, const QString& name)
{
    Type(Box(dialog, 1048), dmax);
    Type(Box(dialog, 1050), name);
    Click(dialog, "button1");
    return !dialog.isVisible();
}

QByteArray FileText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// What a refused or cancelled New Bat Call must leave as it was.
struct Snapshot {
    explicit Snapshot(TrelvaneDlg& dlg)
        : sig1(dlg.Record().m_Sig1), f1(dlg.Record().m_F1), abat(dlg.Record().m_Abat),
          nameCall(dlg.Record().m_NameCall), list(Entries(dlg.findChild<QComboBox*>("list1033"))),
          selected(dlg.findChild<QComboBox*>("list1033")->currentIndex())
    {
    }
    bool operator==(const Snapshot&) const = default;
    double sig1, f1, abat;
    std::string nameCall;
    QStringList list;
    int selected;
};

} // namespace

class DialogGetBatTest : public QObject {
    Q_OBJECT

private slots:
    // The dialog shows the window's values read-only, the distance 0 and
    // an empty name; the first value follows the window's input radio.
    void showsTheWindowsValues_data()
    {
        QTest::addColumn<int>("useP");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::newRow("elevation") << 0 << "Elevation (m)"
                                   << "120";
        QTest::newRow("pressure") << 1 << "Pressure (atmos)"
                                  << "0.95";
    }
    void showsTheWindowsValues()
    {
        QFETCH(int, useP);
        QFETCH(QString, label);
        QFETCH(QString, value);
        MessageRecorder messages;
        TempFolder folder;
        auto dlg = OpenWindow(folder, 40, [useP](CalcRecord& r) {
            r.m_UseP = useP;
            r.m_Elev = 120;
            r.m_P1 = 0.95;
        });
        Type(Box(*dlg, CTL_T), "18.5"); // read from the box, not the record
        QMap<QString, QString> shown;
        bool readOnly = true;
        const bool opened = NewBatCall(*dlg, [&](DialogGetBat& dialog) {
            shown["caption"] = dialog.windowTitle();
            shown["label"] = dialog.findChild<QLabel*>("label1052")->text();
            // A screen reader names each box by its caption.
            shown["name1042"] = Box(dialog, 1042)->accessibleName();
            shown["name1048"] = Box(dialog, 1048)->accessibleName();
            for (int id : {1042, 1045, 1046, 1047, 1049, 1048, 1050})
                shown[QString::number(id)] = Box(dialog, id)->text();
            for (int id : {1042, 1045, 1046, 1047, 1049})
                readOnly = readOnly && Box(dialog, id)->isReadOnly();
            readOnly =
                readOnly && !Box(dialog, 1048)->isReadOnly() && !Box(dialog, 1050)->isReadOnly();
            for (const char* frame : {"From main window - cannot be changed",
                                      "Enter new value here", "Enter a name to save as file"}) {
                bool found = false;
                for (auto* child : dialog.findChildren<QWidget*>())
                    found = found || child->property("title").toString() == frame;
                shown[frame] = found ? "yes" : "no";
            }
            Click(dialog, "button2");
        });
        QVERIFY(opened);
        QCOMPARE(shown["caption"], QString("New Bat Call"));
        QCOMPARE(shown["label"], label);
        QCOMPARE(shown["1042"], value);
        QCOMPARE(shown["name1042"], label);
        QCOMPARE(shown["name1048"], QString("Dmax (m)"));
        QCOMPARE(shown["1045"], QString("18.5"));
        QCOMPARE(shown["1046"], QString("50"));
        QCOMPARE(shown["1047"], QString("6"));
        QCOMPARE(shown["1049"], QString("40"));
        QCOMPARE(shown["1048"], QString("0"));
        QCOMPARE(shown["1050"], QString(""));
        QCOMPARE(shown["From main window - cannot be changed"], QString("yes"));
        QCOMPARE(shown["Enter new value here"], QString("yes"));
        QCOMPARE(shown["Enter a name to save as file"], QString("yes"));
        QVERIFY(readOnly);
        QVERIFY(messages.m_Shown.empty());
    }

    // The measured distance becomes the window's own call amplitude, shown
    // through the None entry, and the recalculated zone reaches that far; a
    // name saves it as a definition, which the list then offers.
    void derivesAppliesSavesAndLists_data()
    {
        QTest::addColumn<double>("kHz");
        QTest::addColumn<QString>("dmax");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("amplitude"); // dB, to the digit given
        QTest::addColumn<QString>("dmaxText");
        QTest::newRow("40 kHz, 20 m") << 40.0 << "20"
                                      << "myotis" << 98.4 << "Dmax = 20.0 (m)";
        // At 1 kHz the absorption is below a ten-thousandth of the excess
        // level, and the range solver counts spreading alone.
        QTest::newRow("1 kHz, 100 m") << 1.0 << "100"
                                      << "low" << 86.5 << "Dmax = 106 (m)";
        QTest::newRow("no name saves nothing") << 40.0 << "20"
                                               << "" << 98.4 << "Dmax = 20.0 (m)";
    }
    void derivesAppliesSavesAndLists()
    {
        QFETCH(double, kHz);
        QFETCH(QString, dmax);
        QFETCH(QString, name);
        QFETCH(double, amplitude);
        QFETCH(QString, dmaxText);
        MessageRecorder messages;
        TempFolder folder;
        auto dlg = OpenWindow(folder, kHz);
        auto* list = dlg->findChild<QComboBox*>("list1033");

        bool closed = false;
        QVERIFY(
            NewBatCall(*dlg, [&](DialogGetBat& dialog) { closed = Enter(dialog, dmax, name); }));
        QVERIFY(closed);
        const CalcRecord& r = dlg->Record();
        QVERIFY2(std::fabs(r.m_Sig1 - amplitude) < 0.05, qPrintable(QString::number(r.m_Sig1)));
        QCOMPARE(r.m_Abat, r.m_Sig1);
        QCOMPARE(r.m_F1, kHz);
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(r.m_NameCall, std::string("None"));
        QCOMPARE(dlg->findChild<QLabel*>("label1030")->text(), dmaxText);
        const std::string file = folder.File(name.toStdString() + "_batcall.txt");
        if (name.isEmpty()) {
            QCOMPARE(Entries(list), QStringList({"None", "pip45"}));
        } else {
            QCOMPARE(Entries(list), QStringList({"None", name, "pip45"}));
            // Where the amplitude came from, then the two assignments.
            const QByteArray text = FileText(file);
            QVERIFY(text.startsWith("; Saved by Trelvane on "));
            QVERIFY(text.contains("; from a measured Dmax of "));
            QVERIFY(text.endsWith(QByteArray(qPrintable(
                QString::asprintf("\r\nfrequency = %f\r\namplitude = %f\r\n", kHz, r.m_Sig1)))));
        }
        QVERIFY(messages.m_Shown.empty());
    }

    // Enter in the distance box is OK.
    void enterKeyIsOk()
    {
        MessageRecorder messages;
        TempFolder folder;
        auto dlg = OpenWindow(folder, 40);
        bool closed = false;
        QVERIFY(NewBatCall(*dlg, [&](DialogGetBat& dialog) {
            Type(Box(dialog, 1048), "20");
            QTest::keyClick(Box(dialog, 1048), Qt::Key_Return);
            closed = !dialog.isVisible();
        }));
        QVERIFY(closed);
        QVERIFY(std::fabs(dlg->Record().m_Sig1 - 98.4) < 0.05);
    }

    // What the user can mend is refused inside the dialog, which stays open
    // with the message; then Cancel leaves everything as it was.
    void refusedInsideTheDialog_data()
    {
        QTest::addColumn<QString>("dmax");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no distance") << "0"
                                     << ""
                                     << "Dmax must be a distance greater than 0";
        QTest::newRow("negative distance") << "-5"
                                           << "x"
                                           << "Dmax must be a distance greater than 0";
        QTest::newRow("endless distance") << "inf"
                                          << ""
                                          << "Dmax must be a distance greater than 0";
        QTest::newRow("not a number") << "far"
                                      << ""
                                      << "Enter a number.";
        QTest::newRow("comma decimal") << "20,5"
                                       << ""
                                       << "Enter a number.";
        QTest::newRow("letter after the number") << "20m"
                                                 << ""
                                                 << "Enter a number.";
        // 1.32 dB/m over 400 m: beyond the 500 dB a definition holds.
        QTest::newRow("amplitude too high") << "400"
                                            << ""
                                            << "Invalid value calculated for amplitude";
        QTest::newRow("slash") << "20"
                               << "a/b"
                               << "The name cannot hold the character /";
        QTest::newRow("backslash") << "20"
                                   << "a\\b"
                                   << "The name cannot hold the character \\";
        QTest::newRow("dot dot") << "20"
                                 << ".."
                                 << "The name cannot be \"..\"";
        QTest::newRow("colon") << "20"
                               << "c:call"
                               << "The name cannot hold the character :";
        QTest::newRow("question mark") << "20"
                                       << "what?"
                                       << "The name cannot hold the character ?";
        QTest::newRow("bar") << "20"
                             << "a|b"
                             << "The name cannot hold the character |";
    }
    void refusedInsideTheDialog()
    {
        QFETCH(QString, dmax);
        QFETCH(QString, name);
        QFETCH(QString, message);
        MessageRecorder messages;
        TempFolder folder;
        auto dlg = OpenWindow(folder, 40);
        const Snapshot before(*dlg);
        bool stayedOpen = false;
        QVERIFY(NewBatCall(*dlg, [&](DialogGetBat& dialog) {
            stayedOpen = !Enter(dialog, dmax, name);
            Click(dialog, "button2");
        }));
        QVERIFY(stayedOpen);
        QCOMPARE(messages.m_Shown, std::vector<std::string>{message.toStdString()});
        QVERIFY(Snapshot(*dlg) == before);
        QCOMPARE(Entries(dlg->findChild<QComboBox*>("list1033")), QStringList({"None", "pip45"}));
    }

    // The window's weather gives no absorption: nothing in the dialog can
    // mend that, so it closes after the message and nothing changes. Cancel
    // changes nothing either.
    void nothingChanges_data()
    {
        QTest::addColumn<double>("temperature");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("61 °C") << 61.0 << true << "Invalid value calculated for AA";
        QTest::newRow("Cancel") << 20.0 << false << "";
    }
    void nothingChanges()
    {
        QFETCH(double, temperature);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        MessageRecorder messages;
        TempFolder folder;
        auto dlg = OpenWindow(folder, 40, [temperature](CalcRecord& r) { r.m_T = temperature; });
        messages.ClearShown(); // the window's own view of 61 °C
        const Snapshot before(*dlg);
        bool closed = false;
        QVERIFY(NewBatCall(*dlg, [&](DialogGetBat& dialog) {
            Type(Box(dialog, 1048), "20");
            Type(Box(dialog, 1050), "hot");
            Click(dialog, ok ? "button1" : "button2");
            closed = !dialog.isVisible();
        }));
        QVERIFY(closed);
        const std::vector<std::string> expected =
            message.isEmpty() ? std::vector<std::string>()
                              : std::vector<std::string>{message.toStdString()};
        QCOMPARE(messages.m_Shown, expected);
        QVERIFY(Snapshot(*dlg) == before);
        QVERIFY(!QFile::exists(QString::fromStdString(folder.File("hot_batcall.txt"))));
    }

    // A name that already names a definition asks first: No keeps the dialog
    // open and the file as it was, Yes replaces it.
    void replaceQuestion()
    {
        MessageRecorder messages;
        TempFolder folder;
        auto dlg = OpenWindow(folder, 40);
        const std::string file = folder.File("pip45_batcall.txt");
        const QByteArray original = FileText(file);
        QVERIFY(!original.isEmpty());
        const Snapshot before(*dlg);

        messages.m_Answers = {false};
        bool stayedOpen = false;
        QVERIFY(NewBatCall(*dlg, [&](DialogGetBat& dialog) {
            stayedOpen = !Enter(dialog, "20", "pip45");
            Click(dialog, "button2");
        }));
        QVERIFY(stayedOpen);
        QCOMPARE(messages.m_Asked,
                 std::vector<std::string>{"Replace the existing bat call definition pip45?"});
        QCOMPARE(FileText(file), original);
        QVERIFY(Snapshot(*dlg) == before);

        messages.m_Answers = {true};
        messages.m_Asked.clear();
        bool closed = false;
        QVERIFY(
            NewBatCall(*dlg, [&](DialogGetBat& dialog) { closed = Enter(dialog, "20", "pip45"); }));
        QVERIFY(closed);
        QCOMPARE(messages.m_Asked.size(), size_t(1));
        QVERIFY(FileText(file).endsWith(QByteArray(qPrintable(QString::asprintf(
            "\r\nfrequency = 40.000000\r\namplitude = %f\r\n", dlg->Record().m_Sig1)))));
        QVERIFY(messages.m_Shown.empty());
    }

    // A file that cannot be written is reported; the amplitude has been
    // applied all the same.
    void failedSave()
    {
        MessageRecorder messages;
        TempFolder folder;
        auto dlg = OpenWindow(folder, 40);
        dlg->Record().m_PathDefinitions = folder.File("gone/");
        bool closed = false;
        QVERIFY(
            NewBatCall(*dlg, [&](DialogGetBat& dialog) { closed = Enter(dialog, "20", "lost"); }));
        QVERIFY(closed);
        QCOMPARE(messages.m_Shown, std::vector<std::string>{"Cannot save BatCall Definition File"});
        QCOMPARE(messages.m_Locations[0].m_File, folder.File("gone/lost_batcall.txt"));
        QVERIFY(!messages.m_Locations[0].m_Reason.empty());
        QVERIFY(std::fabs(dlg->Record().m_Sig1 - 98.4) < 0.05);
        QCOMPARE(dlg->Record().m_Abat, dlg->Record().m_Sig1);
        QVERIFY(!QFile::exists(QString::fromStdString(folder.File("gone/lost_batcall.txt"))));
    }
};

QTEST_MAIN(DialogGetBatTest)
#include "DialogGetBatTest.moc"
