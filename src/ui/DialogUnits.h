#pragma once

#include <QRect>

// Dialog units, the measure every dialog of the program is laid out in, to
// pixels: x and widths times 3/2, y and heights times 13/8.
inline int DialogUnitsX(int x)
{
    return x * 3 / 2;
}

inline int DialogUnitsY(int y)
{
    return y * 13 / 8;
}

// A rectangle of a dialog template, given in dialog units, in pixels.
inline QRect DialogUnitRect(int x, int y, int width, int height)
{
    return QRect(DialogUnitsX(x), DialogUnitsY(y), DialogUnitsX(width), DialogUnitsY(height));
}
