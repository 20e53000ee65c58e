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
    const QtSeams seams;
    TrelvaneApp app;
    app.InitInstance();
    return 0;
}
