#pragma once

#include <QByteArray>
#include <QString>

// Writes the whole file or nothing (QSaveFile); throws FileError naming the file.
void saveFileAtomically(const QString &file, const QByteArray &bytes);
