#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// Saves a picture that paint draws on a size × size area (in drawing units)
// to path: an SVG drawing when path ends in ".svg" (any letter case), of
// its true size at unitsPerInch, else a PNG image drawn as vectors at
// magnification pixels per unit, so lines and text stay sharp however far
// a report enlarges it. The file is written in full under another name and
// then renamed, so a failure leaves any earlier file of that name as it
// was. False when the picture could not be drawn or written.
bool SavePicture(const QString& path, const QSize& size, int magnification, int unitsPerInch,
                 const QString& title, const std::function<void(QPainter&)>& paint);

namespace trelvane {

// The file dialog's choices for a saved picture: PNG, and SVG where this
// build can write it.
extern const char* const PICTURE_FILTER;

} // namespace trelvane
