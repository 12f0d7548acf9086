#pragma once

#include <QByteArray>
#include <QString>

// Writes the whole file or nothing (QSaveFile); throws FileError naming the file.
void saveFileAtomically(const QString &file, const QByteArray &bytes);

// The FileError for a file that could not be written, with the system's reason.
[[noreturn]] void throwWriteError(const QString &file, const QString &reason);

// Removes what writes of ours left in the folder when the program was killed in the middle:
// the temporary files beside our settings, cache files and templates ("QuendraTellaro.ini.Ab3dEf").
void removeUnfinishedWrites(const QString &folder);
