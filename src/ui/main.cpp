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
    const QtSeams seams;
    TrelvaneApp app;
    app.InitInstance();
    return 0;
}
