#pragma once

#include <QByteArray>
#include <QImage>

// The picture of a template's picture object: its "Picture.PropData" hex holds a stored
// graphic (a bitmap, JPEG or PNG behind a class name and length fields, in either dialect).
// A null image when no picture can be found in it.
QImage decodeTemplatePicture(const QByteArray &hex);
