#include "core/documents/MailDraft.h"

#include "core/settings/PlainFileName.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Marks that quote or separate a file name in the hand-over of `xdg-email` to some mail programs
// (a quoted, comma-separated list of fields), or that mean something in a mailto address.
QString withoutHandOverMarks(QString text)
{
    static const QRegularExpression marks(QStringLiteral("[',;&?#%=+`$\\\\]"));
    return text.replace(marks, QStringLiteral("_"));
}

} // namespace

QString MailDraft::fileName(const QString &designation, qlonglong projectId,
                            const QString &komission, const QDateTime &at)
{
    // Texts the dealer typed are shortened, so that the name keeps its time.
    constexpr int kLongestText = 60;
    QStringList parts { designation.trimmed().isEmpty()
                            ? QStringLiteral("Projekt")
                            : designation.trimmed().left(kLongestText).trimmed(),
                        QString::number(projectId) };
    if (!komission.trimmed().isEmpty())
        parts.append(komission.trimmed().left(kLongestText).trimmed());
    parts.append(at.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
    return plainFileName(withoutHandOverMarks(proposedFileName(parts.join(u' '))))
        + QStringLiteral(".pdf");
}

QString MailDraft::subject(const QString &designation, qlonglong projectId,
                           const QString &komission)
{
    QString text
        = (designation.trimmed().isEmpty() ? QStringLiteral("Projekt") : designation.trimmed())
        + QStringLiteral(" Nr. ") + QString::number(projectId);
    if (!komission.trimmed().isEmpty())
        text += QStringLiteral(" – ") + komission.trimmed();
    return text.simplified();
}

void MailDraft::clearOld(const QString &folder, const QDateTime &now)
{
    // Only files this program named, by the time in their name: a PDF the dealer keeps there
    // himself stays, whatever its age.
    static const QRegularExpression handedOver(
        QStringLiteral(" (\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d)\\.pdf$"));
    const QDateTime oldest = now.addDays(-kKeptDays);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::NoSymLinks);
    for (const QString &file : files) {
        const QRegularExpressionMatch match = handedOver.match(file);
        if (!match.hasMatch())
            continue;
        const QDateTime written
            = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH-mm-ss"));
        if (written.isValid() && written < oldest)
            QFile::remove(QDir(folder).filePath(file));
    }
}

bool MailDraft::open(const QString &file, const QString &subject)
{
    // The subject and the path go as arguments of their own: no shell ever reads them.
    return QProcess::startDetached(
        QStringLiteral("xdg-email"),
        { QStringLiteral("--subject"), subject, QStringLiteral("--attach"), file });
}
