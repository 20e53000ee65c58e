#include "files/Presets.h"
#include "ui/AppIcon.h"
#include "ui/QtSeams.h"
#include "ui/TrelvaneApp.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Qt takes the user's locale for the C functions as well; numbers in
    // files and boxes keep the full stop.
    std::setlocale(LC_NUMERIC, "C");
    // Every window of the program carries its icon; the desktop matches the
    // running program to the installed trelvane.desktop entry.
    QApplication::setWindowIcon(AppIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("trelvane"));
    // The bat call presets installed with the program (or beside it in a
    // build folder or the Windows package).
    FindPresetFolder(QCoreApplication::applicationDirPath().toLocal8Bit().toStdString());
    const QtSeams seams;
    TrelvaneApp app;
    app.InitInstance();
    return 0;
}
