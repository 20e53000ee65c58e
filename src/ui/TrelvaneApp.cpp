#include "ui/TrelvaneApp.h"

#include "recalc/CalcRecord.h"
#include "recalc/Recalculator.h"
#include "platform/Messages.h"
#include "platform/StoredSetting.h"
#include "ui/TrelvaneDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUuid>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

const char* const ORGANISATION = "Osmire Software";
const char* const GROUP = "Trelvane";
const char* const MSG_SETTINGS_NOT_A_FILE =
    "The settings file is not a regular file: the first-start values are used, and the "
    "settings are not saved";

constexpr double SIX_DECIMALS = 1e6;
constexpr double THREE_DECIMALS = 1e3;

// A signed 32-bit integer, or fallback when the store holds nothing or
// something else under that key. The store keeps numbers as text in its file
// form, so a text that reads wholly as such an integer counts as one.
int LoadInt(const QSettings& store, const char* key, int fallback)
{
    const QVariant value = store.value(QString::fromLatin1(key));
    bool ok = false;
    qlonglong number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        number = value.toLongLong(&ok);
        break;
    case QMetaType::QString:
        number = value.toString().toLongLong(&ok);
        break;
    default:
        return fallback;
    }
    if (!ok || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return fallback;
    return static_cast<int>(number);
}

std::string LoadString(const QSettings& store, const char* key)
{
    const QVariant value = store.value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::QString)
        return std::string();
    return value.toString().toStdString();
}

// One persisted value each; save chooses the direction, so every key and
// default is named exactly once.
class SettingsExchange {
public:
    SettingsExchange(QSettings& store, bool save) : m_Store(store), m_Save(save) {}

    // firstStart: the value a store without the key gives, held in the
    // store's scaled form as every stored value is.
    void Scaled(const char* key, double& field, double scale, double firstStart)
    {
        const int storedDefault = ::ScaledToStored(firstStart, scale, 0);
        if (m_Save)
            m_Store.setValue(QString::fromLatin1(key), ScaledToStored(field, scale, storedDefault));
        else
            field = StoredToScaled(LoadInt(m_Store, key, storedDefault), scale);
    }

    void Int(const char* key, int& field, int storedDefault)
    {
        if (m_Save)
            m_Store.setValue(QString::fromLatin1(key), field);
        else
            field = LoadInt(m_Store, key, storedDefault);
    }

    void Text(const char* key, std::string& field)
    {
        if (m_Save)
            m_Store.setValue(QString::fromLatin1(key), QString::fromStdString(field));
        else
            field = LoadString(m_Store, key);
    }

private:
    QSettings& m_Store;
    bool m_Save;
};

} // namespace

QString TrelvaneApp::OrganisationName()
{
    return QString::fromLatin1(ORGANISATION);
}

QString TrelvaneApp::SettingsGroup()
{
    return QString::fromLatin1(GROUP);
}

int TrelvaneApp::ScaledToStored(double value, double scale, int fallback)
{
    return ::ScaledToStored(value, scale, fallback);
}

void TrelvaneApp::ExchangeSettings(QSettings& store, CalcRecord& r, bool save)
{
    store.beginGroup(SettingsGroup());
    SettingsExchange x(store, save);
    // An absent value loads the engine's first-start value.
    CalcRecord first;
    SetFirstStartValues(first);
    x.Scaled("dlgF1", r.m_F1, SIX_DECIMALS, first.m_F1);
    x.Scaled("dlgP1", r.m_P1, SIX_DECIMALS, first.m_P1);
    x.Scaled("dlgRH", r.m_RH, SIX_DECIMALS, first.m_RH);
    x.Scaled("dlgSens1", r.m_Sens1, SIX_DECIMALS, first.m_Sens1);
    x.Scaled("dlgSS", r.m_SensSetting, SIX_DECIMALS, first.m_SensSetting);
    x.Scaled("dlgSig1", r.m_Sig1, SIX_DECIMALS, first.m_Sig1);
    x.Scaled("dlgT", r.m_T, SIX_DECIMALS, first.m_T);
    x.Scaled("dlgDiam1", r.m_Diam1, THREE_DECIMALS, first.m_Diam1);
    x.Scaled("dlgElev", r.m_Elev, THREE_DECIMALS, first.m_Elev);
    x.Text("PathDefinitions", r.m_PathDefinitions);
    x.Text("PathData", r.m_PathData);
    x.Text("NameCall", r.m_NameCall);
    x.Text("NameDetector", r.m_NameDetector);
    x.Int("UsePolar", r.m_UsePolar, first.m_UsePolar);
    x.Int("UseP", r.m_UseP, first.m_UseP);
    x.Int("UseDet", r.m_UseDet, first.m_UseDet);
    x.Int("UseCall", r.m_UseCall, first.m_UseCall);
    x.Int("Scale", r.m_Scale, first.m_Scale);
    x.Text("RunFilePath", r.m_RunFilePath);
    x.Scaled("SigmaLevel", r.m_SigmaLevel, SIX_DECIMALS, first.m_SigmaLevel);
    x.Scaled("SigmaThreshold", r.m_SigmaThreshold, SIX_DECIMALS, first.m_SigmaThreshold);
    store.endGroup();
    if (save)
        store.sync();
}

QStringList TrelvaneApp::SettingsFiles()
{
#if defined(Q_OS_WIN)
    return {}; // the registry
#else
    // QSettings opens its files as it is made, so the names are found
    // through a store of an organisation that has no files: the same
    // folder, whatever QSettings::setPath or XDG_CONFIG_HOME say.
    const QString nobody =
        QStringLiteral("trelvane-probe-") + QUuid::createUuid().toString(QUuid::Id128);
    const QSettings probe(nobody, QCoreApplication::applicationName());
    const QFileInfo probeFile(probe.fileName());
    QDir folder = probeFile.dir();
    folder.cdUp();
    const QString organisation = OrganisationName();
    return {folder.filePath(organisation + QStringLiteral("/") + probeFile.fileName()),
            folder.filePath(organisation + QStringLiteral(".conf"))};
#endif
}

QString TrelvaneApp::IrregularSettingsFile()
{
    for (const QString& name : SettingsFiles()) {
        // Links are followed: one to a regular file is as good as the file.
        const QFileInfo file(name);
        if (file.exists() && !file.isFile())
            return name;
    }
    return QString();
}

bool TrelvaneApp::InitInstance()
{
    TrelvaneDlg dlg;
    // A FIFO or a folder where the settings file belongs would hang the
    // start in QSettings, or be written over by a save: it is left alone,
    // and the window starts as on the first start.
    const QString irregular = IrregularSettingsFile();
    if (!irregular.isEmpty()) {
        ShowMessage(MSG_SETTINGS_NOT_A_FILE, MessageLocation(irregular.toStdString()));
        QSettings nothing(QString(), QSettings::IniFormat);
        ExchangeSettings(nothing, dlg.Record(), false);
        dlg.exec();
        return false;
    }
    // No application name is set: QSettings and the window take the
    // executable's base name.
    QSettings store(OrganisationName(), QCoreApplication::applicationName());
    ExchangeSettings(store, dlg.Record(), false);
    dlg.exec();
    ExchangeSettings(store, dlg.Record(), true);
    return false;
}
