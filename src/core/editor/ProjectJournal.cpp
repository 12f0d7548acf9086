#include "core/editor/ProjectJournal.h"

#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/PlainFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kFormat = QStringLiteral("Quendra Tellaro Projektjournal");
constexpr int kFormatVersion = 1;
// More than the positions grid has.
constexpr int kMostColumns = 64;
// Far above what a project of 999 positions writes; a bigger file is no journal of ours.
constexpr qint64 kMostBytes = 64 * 1024 * 1024;

QJsonObject headerObject(const ProjectHeader &header)
{
    return { { QStringLiteral("AdressID"), QString::number(header.AdressID) },
             { QStringLiteral("Dokumentenbezeichnung"), header.Dokumentenbezeichnung },
             { QStringLiteral("Datum"), header.Datum },
             { QStringLiteral("Komission"), header.Komission },
             { QStringLiteral("Sachbearbeiter"), header.Sachbearbeiter },
             { QStringLiteral("Lieferart"), header.Lieferart },
             { QStringLiteral("Kundenanschrift"), header.Kundenanschrift },
             { QStringLiteral("Adressanschrift"), header.Adressanschrift } };
}

ProjectHeader headerFrom(const QJsonObject &object)
{
    ProjectHeader header;
    header.AdressID = object.value(QStringLiteral("AdressID")).toString().toLongLong();
    header.Dokumentenbezeichnung = object.value(QStringLiteral("Dokumentenbezeichnung")).toString();
    header.Datum = object.value(QStringLiteral("Datum")).toString();
    header.Komission = object.value(QStringLiteral("Komission")).toString();
    header.Sachbearbeiter = object.value(QStringLiteral("Sachbearbeiter")).toString();
    header.Lieferart = object.value(QStringLiteral("Lieferart")).toInt();
    header.Kundenanschrift = object.value(QStringLiteral("Kundenanschrift")).toString();
    header.Adressanschrift = object.value(QStringLiteral("Adressanschrift")).toString();
    return header;
}

bool rowHoldsAnything(const StringGrid &grid, int row)
{
    for (int column = 0; column < grid.gridColumnCount(); ++column)
        if (!grid.cellView(column, row).isEmpty())
            return true;
    return false;
}

ProjectJournal::Kept refused(const QString &problem)
{
    return { std::nullopt, problem };
}

} // namespace

ProjectJournal::ProjectJournal(const QString &programDir, const QString &dealer,
                               qlonglong projectId)
    : m_file(QDir(programDir)
                 .filePath(QStringLiteral("Journal/")
                           + plainFileName(dealer + u'-' + QString::number(projectId)
                                           + QStringLiteral(".json"))))
{
}

bool ProjectJournal::exists() const
{
    return QFileInfo::exists(m_file);
}

void ProjectJournal::write(const ProjectHeader &header, const StringGrid &grid) const
{
    int last = grid.gridRowCount() - 1;
    while (last >= 1 && !rowHoldsAnything(grid, last))
        --last;
    // A row holds its cells that are not empty, by column: most of a row's columns are.
    QJsonArray rows;
    for (int row = 1; row <= last; ++row) {
        QJsonObject cells;
        for (int column = 0; column < grid.gridColumnCount(); ++column)
            if (const QString text = grid.cell(column, row); !text.isEmpty())
                cells.insert(QString::number(column), text);
        rows.append(cells);
    }
    const QJsonObject journal { { QStringLiteral("Format"), kFormat },
                                { QStringLiteral("Version"), kFormatVersion },
                                { QStringLiteral("Geschrieben"),
                                  QDateTime::currentDateTime().toString(Qt::ISODate) },
                                { QStringLiteral("Kopf"), headerObject(header) },
                                { QStringLiteral("Zeilen"), rows } };
    QDir().mkpath(QFileInfo(m_file).path());
    saveFileAtomically(m_file, QJsonDocument(journal).toJson(QJsonDocument::Compact));
}

ProjectJournal::Kept ProjectJournal::read() const
{
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    if (file.size() > kMostBytes)
        return refused(QStringLiteral("die Datei ist zu groß"));
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonObject journal = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || journal.value(QStringLiteral("Format")).toString() != kFormat)
        return refused(QStringLiteral("die Datei ist unvollständig oder beschädigt"));
    if (journal.value(QStringLiteral("Version")).toInt() != kFormatVersion)
        return refused(QStringLiteral("die Datei stammt von einer anderen Programmversion"));
    State state;
    state.written = QDateTime::fromString(journal.value(QStringLiteral("Geschrieben")).toString(),
                                          Qt::ISODate);
    state.header = headerFrom(journal.value(QStringLiteral("Kopf")).toObject());
    for (const QJsonValue row : journal.value(QStringLiteral("Zeilen")).toArray()) {
        const QJsonObject written = row.toObject();
        QStringList cells(kMostColumns);
        for (auto cell = written.begin(); cell != written.end(); ++cell) {
            bool isColumn = false;
            const int column = cell.key().toInt(&isColumn);
            if (!isColumn || column < 0 || column >= kMostColumns)
                return refused(QStringLiteral("die Datei ist unvollständig oder beschädigt"));
            cells[column] = cell.value().toString();
        }
        state.rows.append(cells);
    }
    if (!state.written.isValid())
        return refused(QStringLiteral("die Datei ist unvollständig oder beschädigt"));
    return { state, QString() };
}

void ProjectJournal::remove() const
{
    QFile::remove(m_file);
}

QString ProjectJournal::setAside() const
{
    QString aside = m_file + QStringLiteral(".beiseite");
    QFile::remove(aside);
    QFile::rename(m_file, aside);
    return aside;
}

std::optional<ProjectJournal::State> ProjectJournal::offer(Prompts &prompts,
                                                           const QString &caption) const
{
    if (!exists())
        return std::nullopt;
    Kept kept = read();
    if (!kept.state) {
        const QString aside = setAside();
        prompts.message(caption,
                        QStringLiteral("Die nicht gespeicherten Änderungen dieses Projekts "
                                       "konnten nicht gelesen werden: %1. Die Datei wurde "
                                       "beiseitegelegt: %2")
                            .arg(kept.problem, QDir::toNativeSeparators(aside)));
        return std::nullopt;
    }
    if (!prompts.question(caption, restoreQuestion(kept.state->written))) {
        setAside();
        return std::nullopt;
    }
    return std::move(kept.state);
}

QString ProjectJournal::restoreQuestion(const QDateTime &written)
{
    return QStringLiteral("Für dieses Projekt gibt es nicht gespeicherte Änderungen vom %1. "
                          "Wiederherstellen?")
        .arg(written.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

void ProjectJournal::takeEditedFields(ProjectHeader &header, const ProjectHeader &kept)
{
    header.takeEnteredFields(kept);
    header.Dokumentenbezeichnung = kept.Dokumentenbezeichnung;
    header.Datum = kept.Datum;
}
