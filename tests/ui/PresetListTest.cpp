// The bat call presets in the window: listed after the definitions folder's
// own calls and marked, chosen like any call, hidden by an own call of the
// same name; and a new call from a published level.

#include "files/Presets.h"
#include "platform/MessageRecorder.h"
#include "recalc/Recalculator.h"
#include "support/TempFolder.h"
#include "support/WindowBoxes.h"
#include "ui/ControlIds.h"
#include "ui/DialogGetBat.h"
#include "ui/TrelvaneDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

using namespace trelvane;

namespace {

const QString SHIPPED = QStringLiteral(TRELVANE_SAMPLES "presets/");

// Two shipped presets in a presets folder of the test's own, and a
// definitions folder holding pip45 and the user's own noctule call.
struct Setup {
    Setup()
    {
        for (const char* name : {"Nyctalus_noctula", "Pipistrellus_pipistrellus"})
            QFile::copy(SHIPPED + name + "_batcall.txt",
                        QString::fromStdString(presets.File(std::string(name) + "_batcall.txt")));
        QFile::copy(QStringLiteral(TRELVANE_SAMPLES "definitions/pip45_batcall.txt"),
                    QString::fromStdString(defs.File("pip45_batcall.txt")));
        defs.Write("Nyctalus_noctula_batcall.txt", "frequency = 22\r\namplitude = 150\r\n");
        previous = PresetFolder();
        SetPresetFolder(presets.Folder());
    }
    ~Setup() { SetPresetFolder(previous); }

    std::unique_ptr<TrelvaneDlg> Open(const std::string& remembered)
    {
        auto dlg = std::make_unique<TrelvaneDlg>();
        CalcRecord& r = dlg->Record();
        SetFirstStartValues(r);
        r.m_PathDefinitions = defs.Folder();
        r.m_NameCall = remembered;
        r.m_NameDetector = "None";
        dlg->show();
        if (!QTest::qWaitForWindowActive(dlg.get()))
            qWarning("the window did not become active");
        return dlg;
    }

    TempFolder presets;
    TempFolder defs;
    std::string previous;
};

} // namespace

class PresetListTest : public QObject {
    Q_OBJECT

private slots:
    void presetsFollowTheFoldersOwnCalls()
    {
        MessageRecorder messages;
        Setup setup;
        auto dlg = setup.Open("None");
        auto* list = dlg->findChild<QComboBox*>(QStringLiteral("list%1").arg(CTL_CALL_LIST));
        // The user's noctule hides the preset of that name.
        QCOMPARE(Entries(list), QStringList({"None", "Nyctalus_noctula", "pip45",
                                             "Pipistrellus_pipistrellus (preset)"}));

        // Chosen as a user chooses: the record holds the name, the boxes
        // the preset's values.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(dlg->Record().m_NameCall, std::string("Pipistrellus_pipistrellus"));
        QCOMPARE(Box(*dlg, CTL_F)->text(), QString("45"));
        QVERIFY(Box(*dlg, CTL_ABAT)->text().startsWith("166.15"));
        QVERIFY(messages.m_Shown.empty());

        // Remembered by its name, it is chosen again at the next start.
        auto again = setup.Open("Pipistrellus_pipistrellus");
        auto* list2 = again->findChild<QComboBox*>(QStringLiteral("list%1").arg(CTL_CALL_LIST));
        QCOMPARE(list2->currentText(), QString("Pipistrellus_pipistrellus (preset)"));
        QVERIFY(Box(*again, CTL_ABAT)->text().startsWith("166.15"));
    }

    void newCallFromAPublishedLevel()
    {
        MessageRecorder messages;
        Setup setup;
        auto dlg = setup.Open("None");
        Type(Box(*dlg, CTL_F), "40");
        bool closed = false;
        bool dmaxGreyed = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<DialogGetBat*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QTest::mouseClick(dialog->findChild<QRadioButton*>("radio1057"), Qt::LeftButton);
            dmaxGreyed = !Box(*dialog, 1048)->isEnabled();
            Type(Box(*dialog, 1054), "120");
            Type(Box(*dialog, 1055), "0.1");
            Type(Box(*dialog, 1050), "Lit");
            QTest::mouseClick(dialog->findChild<QPushButton*>("button1"), Qt::LeftButton);
            closed = !dialog->isVisible();
            if (!closed)
                dialog->reject();
        });
        QTest::mouseClick(dlg->findChild<QPushButton*>("button1053"), Qt::LeftButton);
        QVERIFY(closed);
        QVERIFY(dmaxGreyed);
        // 120 + 26.0206 + 20 + 0.09 * 1.3182 (LevelConversionTest).
        QVERIFY(qAbs(dlg->Record().m_Sig1 - 166.1392) < 2e-4);
        QFile file(QString::fromStdString(setup.defs.File("Lit_batcall.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("; from a published level of 120 dB SPL (re 20 uPa) at 0.1 m"));
        QVERIFY(text.endsWith("frequency = 40.000000\r\namplitude = 166.139242\r\n"));
        QVERIFY(messages.m_Shown.empty());
    }
};

QTEST_MAIN(PresetListTest)
#include "PresetListTest.moc"
