#pragma once

#include <QByteArray>
#include <QString>

// Settings files written by older Windows installations are in Windows-1252.
QString decodeWindows1252(const QByteArray &bytes);

// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString decodeUtf8OrWindows1252(const QByteArray &bytes);
