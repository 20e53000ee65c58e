#pragma once

#include <QRect>

// A rectangle of a dialog template, given in dialog units, in pixels: x and
// widths times 3/2, y and heights times 13/8, as the main window lays out its
// own controls.
inline QRect DialogUnitRect(int x, int y, int width, int height)
{
    return QRect(x * 3 / 2, y * 13 / 8, width * 3 / 2, height * 13 / 8);
}
