#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSaveFile;

// Writes the whole file or nothing (QSaveFile); throws FileError naming the file. private: only
// the user may read it (what it holds is the dealer's business: commissions, addresses, prices).
void saveFileAtomically(const QString &file, const QByteArray &bytes, bool privateToUser = false);
// Makes the folder, only the user's; throws FileError when it cannot.
void makePrivateFolder(const QString &folder);
// Puts a file written through a QSaveFile in place once every byte written reached the file
// system; else leaves the old one and throws FileError naming the file.
void commitWhole(QSaveFile &out, const QString &file);

// The FileError for a file that could not be written, with the system's reason.
[[noreturn]] void throwWriteError(const QString &file, const QString &reason);
// Throws the FileError for a folder that cannot be made.
[[noreturn]] void throwFolderError(const QString &folder);

// Removes what writes of ours left in the folder when the program was killed in the middle: the
// temporary file beside one of our files ("QuendraTellaro.ini.Ab3dEf"). ourFiles: wildcard
// patterns of the files we write there.
void removeUnfinishedWrites(const QString &folder, const QStringList &ourFiles);
