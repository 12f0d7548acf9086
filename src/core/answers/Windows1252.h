#pragma once

#include <QByteArray>
#include <QString>

// Settings files written by older Windows installations are in Windows-1252.
QString decodeWindows1252(const QByteArray &bytes);

// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString decodeUtf8OrWindows1252(const QByteArray &bytes);

// The two Windows code pages old templates were written in.
enum class CodePage { Windows1252, Windows1251 };

// The bytes with every sequence that is not valid UTF-8 read byte by byte in the code page and
// written as UTF-8; valid UTF-8 is kept as it is.
QByteArray repairedUtf8(const QByteArray &bytes, CodePage codePage);
