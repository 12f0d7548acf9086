/*
 * Turns the editor's unsaved header and grid rows into one JSON file and back into a State. write
 * stamps the file with the origin; offer compares that stamp with the origin of the project now
 * open and so chooses between putting the work back and opening it as a new project. The origin
 * comes from the source given to setOrigin, which must be set before write or offer for that
 * comparison to tell anything. read reports a problem as text, and offer moves such a file aside
 * so that it does not come up again at the next opening.
 */
#include "core/editor/ProjectJournal.h"

#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/editor/PositionGrid.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/PlainFileName.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kFormat = QStringLiteral("Quendra Tellaro Projektjournal");
// Raise it when the keys or their meaning change: read refuses every other number, older as well
// as newer, so a journal left by an earlier program is then set aside and not restored.
constexpr int kFormatVersion = 1;
// More than the positions grid has.
constexpr int kMostColumns = 64;
// Far above what a project of 999 positions writes; a bigger file is no journal of ours.
constexpr qint64 kMostBytes = 64 * 1024 * 1024;

const QString kDamaged = QStringLiteral("die Datei ist unvollständig oder beschädigt");

// AdressID is written as text because a double, the usual form of a JSON number, holds whole
// numbers exactly only up to 2^53. KundenID, IstAbgeschlossen and Bearbeiter are left out, so
// headerFrom leaves them at 0, false and empty.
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

// The keys must match those of headerObject: one that is missing or of another type raises no
// error but reads as an empty text or 0.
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

QJsonObject originObject(const ProjectJournal::Origin &origin)
{
    return { { QStringLiteral("Fingerabdruck"), origin.fingerprint },
             { QStringLiteral("Portal"), origin.portal },
             { QStringLiteral("Haendler"), origin.dealer } };
}

ProjectJournal::Origin originFrom(const QJsonObject &object)
{
    // Filled by position, so the order must follow the members of Origin. Two swapped would make
    // offer take the project for one saved elsewhere.
    return { object.value(QStringLiteral("Fingerabdruck")).toString(),
             object.value(QStringLiteral("Portal")).toString(),
             object.value(QStringLiteral("Haendler")).toString() };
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
    : m_file(QDir(folder(programDir))
                 .filePath(plainFileName(dealer + u'-' + QString::number(projectId)
                                         + QStringLiteral(".json"))))
{
}

QString ProjectJournal::folder(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("Journal"));
}

ProjectJournal::~ProjectJournal() = default;

QString ProjectJournal::fingerprint(const ProjectHeader &header, const QString &betragNetto,
                                    const PositionGrid &positions)
{
    // The lock holder is left out: it changes with every opening, the project does not.
    ProjectHeader project = header;
    project.Bearbeiter.clear();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // Id 0 and an empty user go into both parts, so the digest depends on the content alone. A
    // change to the fields of saveFields or to the order of these two calls changes the digest
    // too, and journals written before it then count as saved elsewhere.
    digest.addData(project.saveFields(0, QString(), betragNetto).encoded());
    digest.addData(positions.saveFields(0, QString()).encoded());
    return QString::fromLatin1(digest.result().toHex());
}

const ProjectJournal::Origin &ProjectJournal::origin() const
{
    // The source runs at the first write or offer, perhaps after editing has begun, so it has to
    // give the state as loaded and not what the grid holds at that moment. The result is kept
    // until setOrigin resets it; without a source it is an empty Origin.
    if (!m_origin)
        m_origin = m_originSource ? m_originSource() : Origin();
    return *m_origin;
}

bool ProjectJournal::exists() const
{
    return QFileInfo::exists(m_file);
}

void ProjectJournal::write(const ProjectHeader &header, const StringGrid &grid,
                           const QList<OpenCell> &typing) const
{
    // Grid row 0 is not written. With 6 grid rows of which 1 and 3 hold text, last falls from 5 to
    // 3; the empty row 2 is still written, so that row 3 keeps its place. An empty grid ends at 0
    // and gives no rows.
    int last = grid.gridRowCount() - 1;
    while (last >= 1 && !rowHoldsAnything(grid, last))
        --last;
    // Typing in row 5 raises last from 3 to 5, so text that has not reached the grid is not cut
    // off with the blank rows.
    for (const OpenCell &cell : typing)
        last = qMax(last, cell.row);
    // A row holds its cells that are not empty, by column: most of a row's columns are.
    QJsonArray rows;
    for (int row = 1; row <= last; ++row) {
        QJsonObject cells;
        for (int column = 0; column < grid.gridColumnCount(); ++column)
            if (const QString text = grid.cell(column, row); !text.isEmpty())
                cells.insert(QString::number(column), text);
        rows.append(cells);
    }
    // Laid over the grid's cells after these are collected, so the typed text wins. A cell the
    // dealer has just emptied is stored as an empty text and so replaces its old content as well.
    for (const OpenCell &cell : typing) {
        if (cell.row < 1 || cell.row > last)
            continue;
        // Grid row 1 is array index 0. toObject gives a copy, which is why the changed row has to
        // be put back with replace.
        QJsonObject cells = rows.at(cell.row - 1).toObject();
        cells.insert(QString::number(cell.column), cell.text);
        rows.replace(cell.row - 1, cells);
    }
    const QJsonObject journal { { QStringLiteral("Format"), kFormat },
                                { QStringLiteral("Version"), kFormatVersion },
                                { QStringLiteral("Geschrieben"),
                                  QDateTime::currentDateTime().toString(Qt::ISODate) },
                                { QStringLiteral("Herkunft"), originObject(origin()) },
                                { QStringLiteral("Kopf"), headerObject(header) },
                                { QStringLiteral("Zeilen"), rows } };
    makePrivateFolder(QFileInfo(m_file).path());
    saveFileAtomically(m_file, QJsonDocument(journal).toJson(QJsonDocument::Compact), true);
}

ProjectJournal::Kept ProjectJournal::read() const
{
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    // Checked before readAll, which would take the whole file into memory.
    if (file.size() > kMostBytes)
        return refused(QStringLiteral("die Datei ist zu groß"));
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonObject journal = document.object();
    // The format is checked before the version, so that a JSON file of another kind is called
    // damaged and not the work of another program version.
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || journal.value(QStringLiteral("Format")).toString() != kFormat)
        return refused(kDamaged);
    if (journal.value(QStringLiteral("Version")).toInt() != kFormatVersion)
        return refused(QStringLiteral("die Datei stammt von einer anderen Programmversion"));
    State state;
    state.written = QDateTime::fromString(journal.value(QStringLiteral("Geschrieben")).toString(),
                                          Qt::ISODate);
    state.header = headerFrom(journal.value(QStringLiteral("Kopf")).toObject());
    state.origin = originFrom(journal.value(QStringLiteral("Herkunft")).toObject());
    const QJsonArray rows = journal.value(QStringLiteral("Zeilen")).toArray();
    // Checked before any row is built: a row takes every column.
    if (rows.size() > PositionGrid::kMaxPositions)
        return refused(QStringLiteral("die Datei hat mehr Zeilen, als ein Projekt haben kann"));
    for (const QJsonValue row : rows) {
        const QJsonObject written = row.toObject();
        // Starts as 64 empty texts because the file names just the filled cells: {"2":"5"} sets
        // index 2 and leaves the other 63 empty. A row that is no object becomes a blank row.
        QStringList cells(kMostColumns);
        for (auto cell = written.begin(); cell != written.end(); ++cell) {
            bool isColumn = false;
            const int column = cell.key().toInt(&isColumn);
            // One key that is no number from 0 to 63 refuses the whole file: it would index
            // outside the list, and leaving the cell out would offer incomplete work without a
            // word.
            if (!isColumn || column < 0 || column >= kMostColumns)
                return refused(kDamaged);
            cells[column] = cell.value().toString();
        }
        state.rows.append(cells);
    }
    // The time must be readable because both questions in offer show it to the dealer.
    if (!state.written.isValid())
        return refused(kDamaged);
    return { state, QString() };
}

void ProjectJournal::remove() const
{
    QFile::remove(m_file);
}

QString ProjectJournal::setAside() const
{
    QString aside = m_file + QStringLiteral(".beiseite");
    // QFile::rename does not overwrite, so an earlier copy left in place would make the move fail.
    QFile::remove(aside);
    QFile::rename(m_file, aside);
    return aside;
}

ProjectJournal::Offered ProjectJournal::offer(Prompts &prompts, const QString &caption) const
{
    if (!exists())
        return {};
    Kept kept = read();
    if (!kept.state) {
        // Moved before the message, which names the new place.
        const QString aside = setAside();
        prompts.message(caption,
                        QStringLiteral("Die nicht gespeicherten Änderungen dieses Projekts "
                                       "konnten nicht gelesen werden: %1. Die Datei wurde "
                                       "beiseitegelegt: %2")
                            .arg(kept.problem, QDir::toNativeSeparators(aside)));
        return {};
    }
    const QDateTime written = kept.state->written;
    // Put back over a project saved since, the old work would overwrite the newer with the
    // next "Speichern".
    const bool current = kept.state->origin == origin();
    const bool accepted = current ? prompts.question(caption, restoreQuestion(written))
                                  : prompts.riskyQuestion(caption, savedElsewhereQuestion(written));
    // The file stays where it is in one case, work accepted for an unchanged project: it is still
    // unsaved, and a crash before the next save would otherwise lose it.
    if (!accepted || !current)
        setAside();
    if (!accepted)
        return {};
    return { current ? Offered::Choice::Restore : Offered::Choice::AsNewProject,
             std::move(*kept.state) };
}

QString ProjectJournal::restoreQuestion(const QDateTime &written)
{
    return QStringLiteral("Für dieses Projekt gibt es nicht gespeicherte Änderungen vom %1. "
                          "Wiederherstellen?")
        .arg(written.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

QString ProjectJournal::savedElsewhereQuestion(const QDateTime &written)
{
    // %1 stands twice in the text; the single arg fills both places with the same time.
    return QStringLiteral("Für dieses Projekt gibt es nicht gespeicherte Änderungen vom %1. "
                          "Das Projekt wurde seitdem an anderer Stelle gespeichert; über das "
                          "gespeicherte Projekt gelegt, gingen dessen neuere Änderungen "
                          "verloren.\n\nSollen die Änderungen vom %1 stattdessen als neues "
                          "Projekt geöffnet werden?")
        .arg(written.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

void ProjectJournal::takeEditedFields(ProjectHeader &header, const ProjectHeader &kept)
{
    header.Komission = kept.Komission;
    header.Sachbearbeiter = kept.Sachbearbeiter;
    header.Lieferart = kept.Lieferart;
    // The id and the text of the address go together: copying one alone would show one address and
    // save another.
    header.AdressID = kept.AdressID;
    header.Adressanschrift = kept.Adressanschrift;
}
