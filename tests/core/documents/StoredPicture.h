#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

// Pictures as a report designer stores them in a template, for the reader tests.

inline QByteArray encodedImage(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The hex of "Picture.PropData": class name, for bitmaps and JPEGs an inner length, then the
// file.
inline QByteArray storedPicture(const QByteArray &className, const QByteArray &file,
                                bool innerLength)
{
    const QByteArray graphic = char(className.size()) + className
        + (innerLength ? littleEndian(quint32(file.size())) : QByteArray()) + file;
    return QByteArray("\x04"
                      "Data\x0A"
                      + littleEndian(quint32(graphic.size())) + graphic)
        .toHex()
        .toUpper();
}
