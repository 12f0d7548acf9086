#include "core/settings/AtomicFile.h"

#include "core/answers/Errors.h"

#include <QSaveFile>

void saveFileAtomically(const QString &file, const QByteArray &bytes)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw FileError(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2")
                            .arg(file, out.errorString()));
}
