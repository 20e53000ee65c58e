// The persisted settings: first-start defaults, the scaled integers, values
// the store holds in the wrong form, and the save after every way the window
// closes.

#include "platform/MessageRecorder.h"
#include "recalc/CalcRecord.h"
#include "ui/TrelvaneApp.h"
#include "ui/TrelvaneDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <limits>

#include <sys/stat.h>

namespace {

// The record field behind each scaled key.
double& ScaledField(CalcRecord& r, const QString& key)
{
    // Returning a reference lets one lookup serve both directions: scaledValuesRoundTrip assigns
    // through it before saving and reads through it after loading.
    if (key == "dlgF1")
        return r.m_F1;
    if (key == "dlgP1")
        return r.m_P1;
    if (key == "dlgRH")
        return r.m_RH;
    if (key == "dlgSens1")
        return r.m_Sens1;
    if (key == "dlgSS")
        return r.m_SensSetting;
    if (key == "dlgSig1")
        return r.m_Sig1;
    if (key == "dlgT")
        return r.m_T;
    if (key == "dlgDiam1")
        return r.m_Diam1;
    if (key == "dlgElev")
        return r.m_Elev;
    // qFatal ends the program, so a misspelt key in a test row stops the run here and no return
    // value is needed.
    qFatal("no scaled key %s", qPrintable(key));
}

} // namespace

// Tests go through the real settings store, moved into a temporary folder, and look at it from
// both ends: the raw stored values, and the record that ExchangeSettings fills from them.
class TrelvaneAppTest : public QObject {
    Q_OBJECT

private:
    // A member, so the folder outlives all the tests and is deleted with the test object.
    QTemporaryDir m_Store;

    // The store file the program uses, under the temporary folder.
    QString StoreFile() const
    {
        // The QSettings object is built just to ask for its path, which follows setPath, so the
        // answer lies in the temporary folder once initTestCase has run.
        return QSettings(TrelvaneApp::OrganisationName(), QCoreApplication::applicationName())
            .fileName();
    }

    // Reads past ExchangeSettings, so a test sees the scaled integer itself. A missing key gives
    // an invalid QVariant, which toInt turns into 0.
    QVariant Stored(const QString& key) const
    {
        QSettings store(TrelvaneApp::OrganisationName(), QCoreApplication::applicationName());
        return store.value(TrelvaneApp::SettingsGroup() + "/" + key);
    }

    // The last argument of ExchangeSettings sets the direction: false fills the record from the
    // store, true writes the record to it.
    static CalcRecord Load()
    {
        QSettings store(TrelvaneApp::OrganisationName(), QCoreApplication::applicationName());
        CalcRecord record;
        TrelvaneApp::ExchangeSettings(store, record, false);
        return record;
    }

    // Takes a copy, so the caller's record stays as it was for later comparison. The QSettings
    // destructor writes pending changes to the file before Save returns.
    static void Save(CalcRecord record)
    {
        QSettings store(TrelvaneApp::OrganisationName(), QCoreApplication::applicationName());
        TrelvaneApp::ExchangeSettings(store, record, true);
    }

    void WriteStoreFile(const QByteArray& bytes)
    {
        // The file is closed when this object goes out of scope, so the bytes are on disk before a
        // caller opens the store. Truncate drops what was there before.
        QFile file(StoreFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Store.isValid());
        // Affects only QSettings objects made afterwards, so it has to come before the first use
        // of the store. The two checks below stop the run if the path still led to the user's real
        // settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Store.path());
        QVERIFY(StoreFile().startsWith(m_Store.path()));
        QVERIFY(StoreFile().contains("Osmire Software"));
    }

    // Runs before each test and each data row, so none sees what an earlier one saved. A file that
    // is not there is no error.
    void init() { QFile::remove(StoreFile()); }

    void firstStartLoadsTheDefaults()
    {
        const CalcRecord r = Load();
        QCOMPARE(r.m_T, 20.0);
        QCOMPARE(r.m_RH, 50.0);
        QCOMPARE(r.m_SensSetting, 100.0);
        // QCOMPARE allows doubles a relative difference, which is nothing at all against 0.0: this
        // one must be exact.
        QCOMPARE(r.m_Elev, 0.0);
        QCOMPARE(r.m_F1, 1.0);
        QCOMPARE(r.m_P1, 1.0);
        QCOMPARE(r.m_Sens1, 6.0);
        QCOMPARE(r.m_Sig1, 100.0);
        QCOMPARE(r.m_Diam1, 34.0);
        QCOMPARE(r.m_UseP, 0);
        QCOMPARE(r.m_UsePolar, 0);
        QCOMPARE(r.m_UseDet, 0);
        QCOMPARE(r.m_UseCall, 0);
        QCOMPARE(r.m_Scale, 0);
        QVERIFY(r.m_PathDefinitions.empty() && r.m_PathData.empty());
        QVERIFY(r.m_NameCall.empty() && r.m_NameDetector.empty());
        QVERIFY(r.m_RunFilePath.empty());
    }

    void scaledValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<double>("loaded");
        constexpr int lowest = std::numeric_limits<int>::min();
        constexpr int highest = std::numeric_limits<int>::max();
        QTest::newRow("negative temperature is signed") << "dlgT" << -5.0 << -5000000 << -5.0;
        // 20.1234567 times 1000000 is 20123456.7, rounded to 20123457. Cutting off the fraction
        // would give 20123456 and fail.
        QTest::newRow("seven decimals keep six") << "dlgT" << 20.1234567 << 20123457 << 20.123457;
        QTest::newRow("four decimals keep three") << "dlgElev" << 123.4567 << 123457 << 123.457;
        // -99999.4 goes to the nearest integer, -99999; rounding down would give -100000.
        QTest::newRow("negative elevation") << "dlgElev" << -99.9994 << -99999 << -99.999;
        QTest::newRow("diameter in thousandths") << "dlgDiam1" << 16.25 << 16250 << 16.25;
        QTest::newRow("last value the store holds")
            << "dlgSig1" << 2147.483647 << highest << 2147.483647;
        // 5000 times 1000000 is past the largest int, so the stored value stops at 2147483647 and
        // loads as 2147.483647.
        QTest::newRow("too large is held, not wrapped")
            << "dlgSig1" << 5000.0 << highest << 2147.483647;
        QTest::newRow("too small is held, not wrapped")
            << "dlgElev" << -3e9 << lowest << -2147483.648;
        QTest::newRow("infinity is held")
            << "dlgRH" << std::numeric_limits<double>::infinity() << highest << 2147.483647;
        // NaN compares false with both limits, so holding a value between them does not deal with
        // it; the default 20 is stored instead, as 20000000.
        QTest::newRow("not a number stores the default")
            << "dlgT" << std::numeric_limits<double>::quiet_NaN() << 20000000 << 20.0;
    }

    void scaledValuesRoundTrip()
    {
        QFETCH(QString, key);
        QFETCH(double, value);
        QFETCH(int, stored);
        QFETCH(double, loaded);

        // Starting from the loaded defaults leaves the field under test as the one difference in
        // what is saved.
        CalcRecord record = Load();
        ScaledField(record, key) = value;
        Save(record);
        // Read as 64 bits so that a stored number beyond the int range would show as itself and
        // fail the comparison.
        QCOMPARE(Stored(key).toLongLong(), static_cast<qlonglong>(stored));
        CalcRecord back = Load();
        QCOMPARE(ScaledField(back, key), loaded);
    }

    void everyValueRoundTrips()
    {
        // The values set below differ from the first-start ones, so a key that was not saved or
        // not loaded comes back as its default and fails. The comma in the path matters because
        // QSettings splits unquoted text at commas.
        CalcRecord record = Load();
        record.m_PathDefinitions = "/defs, with comma/";
        record.m_PathData = "/data/";
        record.m_NameCall = "pip45";
        record.m_NameDetector = "alder12";
        record.m_RunFilePath = "/data/meadow_activity.txt";
        record.m_UsePolar = 1;
        record.m_UseP = 1;
        record.m_UseDet = 1;
        record.m_UseCall = 1;
        record.m_Scale = 7;
        record.m_P1 = 0.987654;
        Save(record);
        const CalcRecord back = Load();
        QCOMPARE(back.m_PathDefinitions, record.m_PathDefinitions);
        QCOMPARE(back.m_PathData, record.m_PathData);
        QCOMPARE(back.m_NameCall, record.m_NameCall);
        QCOMPARE(back.m_NameDetector, record.m_NameDetector);
        QCOMPARE(back.m_RunFilePath, record.m_RunFilePath);
        QCOMPARE(back.m_UsePolar, 1);
        QCOMPARE(back.m_UseP, 1);
        QCOMPARE(back.m_UseDet, 1);
        QCOMPARE(back.m_UseCall, 1);
        QCOMPARE(back.m_Scale, 7);
        QCOMPARE(back.m_P1, 0.987654);
    }

    // A store edited by hand, or written by another program.
    void wrongKindLoadsTheDefault()
    {
        // One kind of damage per key: a word, 2^32 (which would wrap to 0 in an int), a fraction,
        // an empty value, and an unquoted comma, which QSettings reads as a list and not as a
        // string. UseP and NameDetector are well formed and must load as written, -1 included.
        WriteStoreFile("[Trelvane]\n"
                       "dlgT=warm\n"
                       "dlgRH=4294967296\n"
                       "dlgElev=12.5\n"
                       "Scale=\n"
                       "UseP=-1\n"
                       "NameCall=pip45, noctule22\n"
                       "NameDetector=alder12\n");
        const CalcRecord r = Load();
        QCOMPARE(r.m_T, 20.0);
        QCOMPARE(r.m_RH, 50.0);
        QCOMPARE(r.m_Elev, 0.0);
        QCOMPARE(r.m_Scale, 0);
        QCOMPARE(r.m_UseP, -1);
        QCOMPARE(r.m_NameCall, std::string());
        QCOMPARE(r.m_NameDetector, std::string("alder12"));
    }

    // The window as the start-up runs it, closed each way the user can close
    // it; the values typed must be saved every time.
    void everyWayOfClosingSaves_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Exit") << 0;
        QTest::newRow("Exit after Escape") << 1;
        QTest::newRow("close box") << 2;
    }

    void everyWayOfClosingSaves()
    {
        QFETCH(int, way);
        // Stale derived flags and names that are found nowhere.
        WriteStoreFile("[Trelvane]\nUseDet=1\nUseCall=1\nNameCall=nowhere\n");
        MessageRecorder messages;
        bool closed = false;
        // Queued before InitInstance, which does not return until the window closes: the lambda
        // runs inside the window's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TrelvaneDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            auto* t = dlg->findChild<QLineEdit*>("edit1000");
            auto* diam = dlg->findChild<QLineEdit*>("edit1022");
            t->selectAll();
            QTest::keyClicks(t, "-5");
            // Escape does not close the window; what was typed stays.
            if (way == 1)
                QTest::keyClick(t, Qt::Key_Escape);
            // Typing into a second box after Escape also shows that the window still takes input.
            diam->selectAll();
            QTest::keyClicks(diam, "16.25");
            if (way == 0)
                dlg->findChild<QAction*>("actionExit")->trigger();
            else if (way == 1)
                dlg->findChild<QAction*>("actionExit")->trigger();
            else
                dlg->close();
            // Noted while the dialog is known to exist; after InitInstance the pointer may no
            // longer be valid.
            closed = !dlg->isVisible();
        });
        TrelvaneApp app;
        // False is the normal result here, after the window has run and closed, and not a sign of
        // failure.
        QCOMPARE(app.InitInstance(), false);
        QVERIFY(closed);
        QVERIFY(messages.m_Shown.empty());
        QCOMPARE(Stored("dlgT").toInt(), -5000000);
        QCOMPARE(Stored("dlgDiam1").toInt(), 16250);
        // The name that matches no definition is saved as None, and the two flags that were 1 in
        // the store are saved as 0.
        QCOMPARE(Stored("NameCall").toString(), QString("None"));
        QCOMPARE(Stored("UseDet").toInt(), 0);
        QCOMPARE(Stored("UseCall").toInt(), 0);
    }

    // Something other than a file where a settings file belongs would hang
    // the start (a FIFO) or be written over: it is left as it is, the window
    // starts with the first-start values, and the user is told.
    void settingsThatAreNoFileAreLeftAlone_data()
    {
        QTest::addColumn<int>("which"); // 0 the program's file, 1 the organisation's
        QTest::addColumn<bool>("fifo"); // else a folder
        QTest::newRow("FIFO as the program's file") << 0 << true;
        QTest::newRow("folder as the program's file") << 0 << false;
        QTest::newRow("FIFO as the organisation's file") << 1 << true;
    }

    void settingsThatAreNoFileAreLeftAlone()
    {
        QFETCH(int, which);
        QFETCH(bool, fifo);
        const QStringList files = TrelvaneApp::SettingsFiles();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[0], StoreFile());
        const QString path = files[which];
        // The settings folder may not exist yet, and neither mkfifo nor mkdir creates missing
        // parents.
        QVERIFY(QDir().mkpath(QFileInfo(StoreFile()).path()));
        if (fifo)
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkdir(path));
        MessageRecorder messages;
        double shownTemperature = 0;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TrelvaneDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            // Read before -5 is typed, since typing a number changes the record at once.
            shownTemperature = dlg->Record().m_T;
            auto* t = dlg->findChild<QLineEdit*>("edit1000");
            t->selectAll();
            QTest::keyClicks(t, "-5");
            dlg->close();
        });
        TrelvaneApp app;
        QCOMPARE(app.InitInstance(), false);
        QCOMPARE(messages.m_Shown, std::vector<std::string>{
                                       "The settings file is not a regular file: the first-start "
                                       "values are used, and the settings are not saved"});
        QCOMPARE(messages.m_Locations.at(0).m_File, path.toStdString());
        QCOMPARE(shownTemperature, 20.0);
        struct stat info {};
        // lstat looks at the entry itself without opening it, so a FIFO cannot block the test
        // here.
        QCOMPARE(lstat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(fifo ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode));
        // With the organisation's file unusable, the program's own file must not be created
        // either, although its path is free.
        if (which == 1)
            QVERIFY(!QFileInfo::exists(files[0]));
        // init removes no folder and never touches the organisation's path, so the entry is
        // cleared here or it would spoil the next row.
        QVERIFY(fifo ? QFile::remove(path) : QDir().rmdir(path));
    }
};

// Supplies a main with a QApplication, which the windows need. The moc output is included below
// because the class is declared in this source file.
QTEST_MAIN(TrelvaneAppTest)
#include "TrelvaneAppTest.moc"
