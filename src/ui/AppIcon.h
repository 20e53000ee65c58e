#pragma once

#include <QIcon>

// The program's own icon, from the resources built into the program: the
// window icon, the About box and the installed desktop entry show the same.
QIcon AppIcon();
