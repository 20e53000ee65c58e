// The window's "&Run" command end to end through the Qt dialogs: the
// open-file dialog, the message boxes, the wait cursor and the progress
// dialog, driven as a user drives them.

#include "recalc/Recalculator.h"
#include "ui/QtSeams.h"
#include "ui/TrelvaneDlg.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>

#include <functional>
#include <memory>

#include "Version.h"

using namespace trelvane;

namespace {

const QString SAMPLES = QStringLiteral(TRELVANE_SAMPLES);
const QString EXPECTED = QStringLiteral(TRELVANE_TEST_DATA "survey/expected/");
const QString SHAPE_QUESTION_START = QStringLiteral("Using this detector and batcall combination,");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A checked-in results file as this program writes it, its version in place.
QByteArray Expected(const QString& name)
{
    return ReadAll(EXPECTED + name)
        .replace("@VERSION@", QByteArray(" ") + QByteArray(TRELVANE_VERSION));
}

// A copy of the sample survey in a folder of its own.
struct SurveyFolder {
    QTemporaryDir dir;
    SurveyFolder()
    {
        for (const char* name : {"meadow_activity.txt", "meadow_weather.txt"})
            QFile::copy(SAMPLES + "survey/" + name, dir.filePath(QString::fromLatin1(name)));
    }
    QString Path(const QString& name) const { return QDir::toNativeSeparators(dir.filePath(name)); }
    QString Folder() const { return QDir::toNativeSeparators(dir.path() + "/"); }
};

// Plays the user at every dialog the run opens: picks or refuses the file,
// answers the question, acknowledges each message, and presses Cancel on
// the progress dialog when told to.
class User : public QObject {
public:
    // file: the file to pick; empty to press Cancel in the file dialog.
    User(QString file, bool answerYes) : m_File(std::move(file)), m_AnswerYes(answerYes)
    {
        connect(&m_Timer, &QTimer::timeout, this, &User::Act);
        m_Timer.start(1);
    }

    QString m_File;
    bool m_AnswerYes;
    bool m_CancelProgress = false;

    // What the user saw.
    QStringList m_Filters;
    QString m_StartFolder;
    QStringList m_Preselected;
    QStringList m_Messages;       // text, and the detail text after a '|' when there is one
    QList<int> m_CursorAtMessage; // the pointer over each message box
    int m_ProgressAtMessage = 0;  // message boxes shown while a progress dialog showed
    bool m_SawProgress = false;

private:
    void Act()
    {
        if (m_Acting)
            return;
        m_Acting = true;
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            m_Filters = files->nameFilters();
            m_StartFolder = QDir::toNativeSeparators(files->directory().absolutePath() + "/");
            m_Preselected = files->selectedFiles();
            if (m_File.isEmpty()) {
                files->reject();
            } else {
                // As the Open button does.
                files->selectFile(m_File);
                QMetaObject::invokeMethod(files, "accept");
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QString seen = box->text();
            if (!box->informativeText().isEmpty())
                seen += '|' + box->informativeText();
            m_Messages << seen;
            const QCursor* cursor = QApplication::overrideCursor();
            m_CursorAtMessage << (cursor ? int(cursor->shape()) : -1);
            for (QWidget* window : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog*>(window) && window->isVisible())
                    ++m_ProgressAtMessage;
            QAbstractButton* button = box->button(QMessageBox::Ok);
            if (!button)
                button = box->button(m_AnswerYes ? QMessageBox::Yes : QMessageBox::No);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(window);
            if (!progress || !progress->isVisible())
                continue;
            m_SawProgress = true;
            if (m_CancelProgress)
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        }
        m_Acting = false;
    }

    QTimer m_Timer;
    bool m_Acting = false;
};

std::unique_ptr<TrelvaneDlg> OpenWindow(const SurveyFolder& survey)
{
    auto dlg = std::make_unique<TrelvaneDlg>();
    CalcRecord& r = dlg->Record();
    SetFirstStartValues(r);
    r.m_PathDefinitions = (SAMPLES + "definitions/").toStdString();
    r.m_PathData = survey.Folder().toStdString();
    dlg->show();
    if (!QTest::qWaitForWindowActive(dlg.get()))
        qWarning("the window did not become active");
    return dlg;
}

void Run(TrelvaneDlg& dlg)
{
    dlg.findChild<QAction*>("actionRun")->trigger();
}

// The window's status line as a screen reader reads it.
QString StatusLine(const TrelvaneDlg& dlg)
{
    return QAccessible::queryAccessibleInterface(dlg.findChild<QLabel*>("statusLine"))
        ->text(QAccessible::Name);
}

// Every file in the survey folder, with its bytes.
QMap<QString, QByteArray> FolderContent(const SurveyFolder& survey)
{
    QMap<QString, QByteArray> content;
    for (const QString& name : QDir(survey.dir.path()).entryList(QDir::Files | QDir::Hidden))
        content[name] = ReadAll(survey.dir.filePath(name));
    return content;
}

// Lines of a survey of many short periods, so that the run lasts.
void WriteLongSurvey(const SurveyFolder& survey, int days)
{
    QByteArray activity = "elevation = 120\r\ndetector = alder12 8\r\nbatcall = pip45\r\n";
    QByteArray weather = "date time temperature humidity\r\n";
    for (int day = 1; day <= days + 1; ++day) {
        const QByteArray date =
            QByteArray("2023/07/") + (day < 10 ? "0" : "") + QByteArray::number(day);
        if (day <= days)
            activity += "date = " + date + "\r\n";
        for (int minute = 0; minute < 24 * 60; minute += 10) {
            const QByteArray time = QTime(minute / 60, minute % 60).toString("hh:mm").toLatin1();
            weather += date + ' ' + time + " 15.5 70\r\n";
            if (day <= days && minute + 10 < 24 * 60) {
                const QByteArray end =
                    QTime((minute + 10) / 60, (minute + 10) % 60).toString("hh:mm").toLatin1();
                activity += time + ' ' + end + " 3\r\n";
            }
        }
    }
    QFile a(survey.dir.filePath("long_activity.txt"));
    QFile w(survey.dir.filePath("long_weather.txt"));
    if (!a.open(QIODevice::WriteOnly) || !w.open(QIODevice::WriteOnly))
        qFatal("cannot write the long survey");
    a.write(activity);
    w.write(weather);
}

} // namespace

class RunCommandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The dialog a test can drive, whatever the desktop would offer.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // The sample survey, once with each answer to the question; the second
    // run starts on the file chosen in the first.
    void runWritesTheSurvey()
    {
        const QtSeams seams;
        SurveyFolder survey;
        auto dlg = OpenWindow(survey);
        const QString activity = survey.Path("meadow_activity.txt");

        {
            User theory(activity, false);
            Run(*dlg);
            QCOMPARE(theory.m_Filters, QStringList{"Activity Files (*_activity.txt)"});
            QCOMPARE(theory.m_StartFolder, survey.Folder());
            QCOMPARE(theory.m_Messages.size(), 1);
            QVERIFY(theory.m_Messages[0].startsWith(SHAPE_QUESTION_START));
            QCOMPARE(ReadAll(survey.Path("meadow_actdens.txt")),
                     Expected("meadow_actdens_theory.txt"));
            QCOMPARE(QString::fromStdString(dlg->Record().m_RunFilePath), activity);
            QVERIFY(!theory.m_SawProgress); // a short run shows no progress
            QVERIFY(!QApplication::overrideCursor());
            // What was written, counted in the expected file.
            const QByteArray expected = Expected("meadow_actdens_theory.txt");
            const int nights = expected.count("date = ");
            const int lines = expected.count('\n');
            // ten header lines and the one that says how the file was made
            const int periods = lines - nights - 11;
            QCOMPARE(StatusLine(*dlg), QString("Wrote %1: %2 periods over %3 nights")
                                           .arg(survey.Path("meadow_actdens.txt"))
                                           .arg(periods)
                                           .arg(nights));
        }
        {
            User detector(activity, true);
            Run(*dlg);
            QCOMPARE(detector.m_StartFolder, survey.Folder());
            QCOMPARE(detector.m_Preselected, QStringList{QDir::fromNativeSeparators(activity)});
            QCOMPARE(detector.m_Messages.size(), 1);
            QCOMPARE(ReadAll(survey.Path("meadow_actdens.txt")),
                     Expected("meadow_actdens_detector.txt"));
            QVERIFY(dlg->isVisible());
        }
    }

    // The weather of the second night is missing: the message names the
    // period and the span the weather covers, and since the inputs are
    // checked whole first, no results are written.
    void runShowsWhereItStopped()
    {
        const QtSeams seams;
        SurveyFolder survey;
        const QByteArray weather = ReadAll(survey.Path("meadow_weather.txt"));
        QFile cut(survey.Path("meadow_weather.txt"));
        QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(weather.left(weather.indexOf("; logger read out")));
        cut.close();
        auto dlg = OpenWindow(survey);

        User user(survey.Path("meadow_activity.txt"), false);
        Run(*dlg);
        QCOMPARE(user.m_Messages.size(), 2);
        const QStringList failure = user.m_Messages[1].split('|');
        QCOMPARE(failure[0], QString("Cannot find weather data"));
        QVERIFY2(failure.value(1).contains("meadow_activity.txt, line "),
                 qPrintable(user.m_Messages[1]));
        QVERIFY2(failure.value(1).contains("period 2023/06/15 21:50"),
                 qPrintable(user.m_Messages[1]));
        QVERIFY2(failure.value(1).contains(
                     "the weather file covers 2023/06/14 21:00 to 2023/06/15 01:30"),
                 qPrintable(user.m_Messages[1]));
        // Work waits for the user under the ordinary pointer, and the wait
        // cursor is gone once the run has ended.
        QCOMPARE(user.m_CursorAtMessage[1], int(Qt::ArrowCursor));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!QFile::exists(survey.Path("meadow_actdens.txt")));
        // A run that fails still offers its file next time.
        QCOMPARE(QString::fromStdString(dlg->Record().m_RunFilePath),
                 survey.Path("meadow_activity.txt"));
    }

    // Slips that may be meant are listed once, after the run, in one
    // message; the results are written all the same.
    void runShowsItsWarningsOnce()
    {
        const QtSeams seams;
        SurveyFolder survey;
        QByteArray activity = ReadAll(survey.Path("meadow_activity.txt"));
        activity.replace("detector = alder12 8", "detector = alder12");
        QByteArray weather = ReadAll(survey.Path("meadow_weather.txt"));
        weather.replace("16.4 71", "16.4 0.71");
        QFile a(survey.Path("meadow_activity.txt"));
        QFile w(survey.Path("meadow_weather.txt"));
        QVERIFY(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        a.write(activity);
        w.write(weather);
        a.close();
        w.close();
        auto dlg = OpenWindow(survey);

        User user(survey.Path("meadow_activity.txt"), false);
        Run(*dlg);
        QCOMPARE(user.m_Messages.size(), 2); // the question, then the warnings
        const QStringList lines = user.m_Messages[1].split('\n');
        QCOMPARE(lines.value(0),
                 QString("The run gave 2 warnings; the numbers stand as computed:"));
        QVERIFY2(lines.value(2).startsWith(
                     "meadow_activity.txt:4: Detector assignment without a setting"),
                 qPrintable(user.m_Messages[1]));
        QVERIFY2(lines.value(3).startsWith("meadow_weather.txt:5: Humidity 0.71 %"),
                 qPrintable(user.m_Messages[1]));
        QVERIFY(!ReadAll(survey.Path("meadow_actdens.txt")).contains("; run stopped"));
        QVERIFY(QFile::exists(survey.Path("meadow_actdens.txt")));
    }

    // An input that cannot be opened fails before the question is asked.
    void noQuestionBeforeTheInputsOpen()
    {
        const QtSeams seams;
        SurveyFolder survey;
        QVERIFY(QFile::remove(survey.Path("meadow_weather.txt")));
        auto dlg = OpenWindow(survey);
        User user(survey.Path("meadow_activity.txt"), true);
        Run(*dlg);
        QVERIFY(!user.m_Messages.isEmpty());
        for (const QString& seen : user.m_Messages)
            QVERIFY2(!seen.startsWith(SHAPE_QUESTION_START),
                     qPrintable(user.m_Messages.join('\n')));
        QVERIFY2(user.m_Messages.last().startsWith("Cannot load weather file|"),
                 qPrintable(user.m_Messages.last()));
        QVERIFY(!QFile::exists(survey.Path("meadow_actdens.txt")));
    }

    // A message during a long run is never hidden behind the progress
    // dialog: the dialog closes first.
    void progressClosesBeforeAMessage()
    {
        const QtSeams seams;
        QtProgress atOnce(0);
        ProgressHandler* previous = SetProgressHandler(&atOnce);
        SurveyFolder survey;
        WriteLongSurvey(survey, 20);
        // The weather ends after the tenth day.
        const QByteArray weather = ReadAll(survey.Path("long_weather.txt"));
        QFile cut(survey.Path("long_weather.txt"));
        QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(weather.left(weather.indexOf("2023/07/11")));
        cut.close();
        auto dlg = OpenWindow(survey);

        User user(survey.Path("long_activity.txt"), false);
        Run(*dlg);
        QVERIFY(user.m_SawProgress);
        QCOMPARE(user.m_Messages.size(), 2);
        QVERIFY2(user.m_Messages[1].startsWith("Cannot find weather data|"),
                 qPrintable(user.m_Messages[1]));
        QCOMPARE(user.m_ProgressAtMessage, 0);
        SetProgressHandler(previous);
    }

    void cancelInTheFileDialogChangesNothing()
    {
        const QtSeams seams;
        SurveyFolder survey;
        auto dlg = OpenWindow(survey);
        dlg->Record().m_RunFilePath = survey.Path("meadow_activity.txt").toStdString();

        User user(QString(), false);
        Run(*dlg);
        QCOMPARE(user.m_Filters, QStringList{"Activity Files (*_activity.txt)"});
        QVERIFY(user.m_Messages.isEmpty());
        QVERIFY(!QFile::exists(survey.Path("meadow_actdens.txt")));
        QCOMPARE(QString::fromStdString(dlg->Record().m_RunFilePath),
                 survey.Path("meadow_activity.txt"));
    }

    // Cancel in the progress dialog leaves the earlier results file as it
    // was, byte for byte, with no temporary file beside it, and says so;
    // every file is closed so the next run can open them again.
    void cancelDuringTheRun()
    {
        const QtSeams seams;
        QtProgress atOnce(0); // the dialog at the first report, not after half a second
        ProgressHandler* previous = SetProgressHandler(&atOnce);
        SurveyFolder survey;
        WriteLongSurvey(survey, 20);
        {
            QFile earlier(survey.Path("long_actdens.txt"));
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("; the results of an earlier run\r\n");
        }
        const QMap<QString, QByteArray> before = FolderContent(survey);
        auto dlg = OpenWindow(survey);

        for (int run = 0; run < 2; ++run) {
            User user(survey.Path("long_activity.txt"), false);
            user.m_CancelProgress = true;
            Run(*dlg);
            QVERIFY(user.m_SawProgress);
            QCOMPARE(user.m_Messages.size(), 2);
            QCOMPARE(user.m_Messages[1], QString("Run cancelled"));
            QCOMPARE(user.m_ProgressAtMessage, 0);
            QCOMPARE(FolderContent(survey), before);
            QCOMPARE(StatusLine(*dlg),
                     "Run cancelled: " + survey.Path("long_actdens.txt") + " was not changed");
        }
        QVERIFY(!QApplication::overrideCursor());
        SetProgressHandler(previous);
    }

    void dialogFilterAndStartPlace()
    {
        QCOMPARE(QtFileDialog::DialogFilter("Activity Files (*_activity.txt)|*_activity.txt||"),
                 QString("Activity Files (*_activity.txt)"));
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/";
        QCOMPARE(QtFileDialog::StartPlace(folder + "*_activity.txt"), dir.path());
        QCOMPARE(QtFileDialog::StartPlace(folder + "x_activity.txt"),
                 dir.path() + "/x_activity.txt");
        QCOMPARE(QtFileDialog::StartPlace(folder + "gone/x_activity.txt"), QDir::currentPath());
        QCOMPARE(QtFileDialog::StartPlace(""), QDir::currentPath());
    }
};

QTEST_MAIN(RunCommandTest)
#include "RunCommandTest.moc"
