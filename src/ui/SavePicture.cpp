#include "ui/SavePicture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSaveFile>
#ifdef TRELVANE_SVG
#include <QSvgGenerator>
#endif

namespace trelvane {

#ifdef TRELVANE_SVG
const char* const PICTURE_FILTER = "PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg||";
#else
const char* const PICTURE_FILTER = "PNG image (*.png)|*.png||";
#endif

} // namespace trelvane

bool SavePicture(const QString& path, const QSize& size, int magnification, int unitsPerInch,
                 const QString& title, const std::function<void(QPainter&)>& paint)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
#ifndef TRELVANE_SVG
        // A build without Qt Svg writes no SVG rather than a PNG under an
        // SVG name.
        Q_UNUSED(title);
        return false;
#else
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setResolution(unitsPerInch);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        paint(painter);
        painter.end();
#endif
    } else {
        // Painted at the drawing's own resolution and magnified by the
        // painter, so a font given in points comes out as in the SVG; the
        // finer resolution is written into the file only afterwards.
        QImage image(size * magnification, QImage::Format_RGB32);
        const int dotsPerMetre = qRound(unitsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        {
            QPainter painter(&image);
            painter.scale(magnification, magnification);
            paint(painter);
        }
        image.setDotsPerMeterX(dotsPerMetre * magnification);
        image.setDotsPerMeterY(dotsPerMetre * magnification);
        if (!image.save(&buffer, "PNG"))
            return false;
    }
    buffer.close();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
