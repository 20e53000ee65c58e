#pragma once

#include <QString>
#include <QStringList>

class QSettings;
struct CalcRecord;
class TrelvaneDlg;

// The start-up: loads the persisted values into the main window, runs it,
// and writes the values back once it has closed, whichever way it closed.
// Nothing is written while the window is open.
//
// The store is QSettings for the organisation "Osmire Software" and the
// executable's base name, group "Trelvane" (on Linux
// ~/.config/Osmire Software/trelvane.conf). Real values are stored as
// integers scaled by 1e6 or 1e3, signed 32-bit; a value absent or of another
// kind loads its default.
class TrelvaneApp {
public:
    // Runs the window modally between a load and a save of the settings.
    // Always false: the program ends when the window is gone.
    bool InitInstance();

    // The settings store of this program.
    static QString OrganisationName();
    static QString SettingsGroup();
    // The files QSettings reads the store from (this program's, then the
    // organisation's), named without opening them; none where the store is
    // no file (the Windows registry).
    static QStringList SettingsFiles();
    // The first of them that is there but is no regular file (a FIFO, a
    // folder, a device, a link to one), or an empty text.
    static QString IrregularSettingsFile();

    // Reads (save false) or writes (save true) the nineteen values, in one
    // fixed order, between the store and the record.
    static void ExchangeSettings(QSettings& store, CalcRecord& record, bool save);

    // The integer stored for value scaled: rounded to the nearest integer
    // and held to the signed 32-bit range, so a value far outside every
    // range the window accepts comes back as the nearest value the store can
    // hold, never with its sign or size wrapped. A value that is not a number
    // stores fallback.
    static int ScaledToStored(double value, double scale, int fallback);
};
