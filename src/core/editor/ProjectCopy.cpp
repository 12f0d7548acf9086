/*
 * Makes a new project on the portal from the header and positions of another one and tells the
 * dealer what did not go over. copy reads the source completely before it creates anything, so a
 * source that cannot be read leaves no empty project behind. Then fill pastes, prices and saves,
 * and report speaks last, if anything fell short. Rows and header that may not have reached the
 * portal travel back to the caller in Copied. keep shares the creation and the ownership check but
 * saves nothing.
 */
#include "core/editor/ProjectCopy.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/common/Prompts.h"
#include "core/common/StringGrid.h"
#include "core/editor/OrdersInDoubt.h"
#include "core/editor/PositionClipboard.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/ProjectCreation.h"
#include "core/editor/ProjectDocument.h"
#include "core/editor/ProjectHeader.h"
#include "core/settings/TDatenModul.h"

#include <QStringList>

namespace {

// Only the beginning of the designation counts, without blanks in front and whatever its case: "
// bestellung 7" is an order.
bool isOrder(const QString &designation)
{
    return designation.trimmed().startsWith(QStringLiteral("Bestellung"), Qt::CaseInsensitive);
}

} // namespace

// m_editing is given m_pricing, so m_pricing has to stay declared before it in the class: members
// are built in the order of their declaration, whatever this list says.
ProjectCopy::ProjectCopy(Portal &portal, PropertyPrompt &propertyPrompt, ArticlePicker &picker)
    : m_portal(portal)
    , m_prompts(portal.prompts())
    , m_pricing(portal, propertyPrompt)
    , m_editing(portal, m_pricing, picker)
{
}

QString ProjectCopy::commandName(Kind kind)
{
    return kind == Kind::AsOrder ? QStringLiteral("Als Bestellung übernehmen")
                                 : QStringLiteral("Duplizieren");
}

bool ProjectCopy::isQuote(const QString &designation)
{
    return designation.trimmed().startsWith(QStringLiteral("Angebot"), Qt::CaseInsensitive);
}

std::optional<ProjectCopy::Copied> ProjectCopy::copy(qlonglong sourceId, Kind kind,
                                                     const Progress &progress)
{
    ProjectDocument document(m_portal);
    const std::optional<ProjectHeader> source = document.readHeader(sourceId);
    if (!source)
        return std::nullopt;
    // A copy of a project that may be ordered already could be ordered a second time.
    const TDatenModul &datenModul = m_portal.datenModul();
    // The question comes only when an order in doubt is on record for this portal, user and
    // project and the source is not marked as finished. Refusing it ends the copy before anything
    // is created.
    if (const auto earlier = OrdersInDoubt(datenModul.ProgramDir)
                                 .find({ datenModul.Webroot, datenModul.Benutzer, sourceId });
        earlier && !source->IstAbgeschlossen
        && !m_prompts.riskyQuestion(
            commandName(kind),
            QStringLiteral("Dieses Projekt wurde schon einmal bestellt, %1\n\nDas Portal führt "
                           "es bis jetzt nicht als abgeschlossen. Eine Kopie davon, die Sie "
                           "bestellen, kann ein zweites Mal geliefert werden.\n\nTrotzdem "
                           "„%2“?")
                .arg(earlier->described(), commandName(kind))))
        return std::nullopt;
    // sourceGrid works on sourcePositions: what loadPositions reads through the one is what fill
    // gets as the other.
    StringGrid sourcePositions(PositionGrid::kColumns);
    PositionGrid sourceGrid(sourcePositions);
    if (!document.loadPositions(sourceId, sourceGrid))
        return std::nullopt;

    // AsOrder makes an order of whatever the source is, while a duplicate is an order only if its
    // source is one. So duplicating a quote sends type 0; duplicating an order, or AsOrder on a
    // quote, sends 1.
    const bool asOrder = kind == Kind::AsOrder || isOrder(source->Dokumentenbezeichnung);
    const std::optional<ProjectCreation::Created> made = ProjectCreation(m_portal).create(
        { asOrder ? 1 : 0, source->Komission, source->Sachbearbeiter, source->Lieferart });
    if (!made || !ours(*made))
        return std::nullopt;

    // From here on the project exists: whatever goes wrong is reported with its number, and
    // what was made of it so far is handed over.
    StringGrid grid(PositionGrid::kColumns);
    // Row 0 is the fixed title row, so positions start at row 1 here and in the source.
    grid.setGridRowCount(PositionGrid::kRows);
    grid.setFixedRows(1);
    PositionGrid positions(grid);
    Shortfall shortfall;
    // The grid lives outside the try, so rows already pasted survive an error thrown halfway.
    // shortfall is not assigned by fill in that case, and the report then has the error's message
    // but no list of unpriced articles.
    try {
        shortfall = fill(made->id, *source, sourcePositions, positions, progress);
    } catch (const QuendraError &error) {
        shortfall.unsaved = error.message();
        shortfall.handOver = true;
    }
    Copied copied { made->id, {}, std::nullopt, made->foundInList };
    // Rows are taken up to the first one that is no position, which leaves out the unused rest of
    // the grid. If the error came before the first paste, the list stays empty and only the header
    // goes along.
    if (shortfall.handOver) {
        // The positions in the new grid, each priced or given up on.
        for (int row = 1; row < grid.gridRowCount() && positions.isPosition(row); ++row)
            copied.unsavedRows.append(grid.rows().at(row).cells);
        copied.unsavedHeader = *source;
    }
    // Passes on whether there are rows, not handOver: without rows the message must not promise
    // positions in the opened project.
    report(kind, made->id, shortfall, !copied.unsavedRows.isEmpty());
    return copied;
}

bool ProjectCopy::ours(const ProjectCreation::Created &created)
{
    if (!created.foundInList)
        return true;
    // Found in the list, it may be another workstation's new project of the same kind and
    // commission: it is filled only when nobody else holds it.
    ProjectDocument document(m_portal);
    const std::optional<ProjectHeader> header = document.readHeader(created.id);
    if (!header)
        return false;
    // A blank Bearbeiter means that nobody holds the project; a lock under this workstation's own
    // identity does not stand in the way either.
    if (header->Bearbeiter.trimmed().isEmpty() || header->heldBy(document.lockIdentity()))
        return true;
    m_prompts.message(QStringLiteral("Projekt erstellen"),
                      QStringLiteral("Ob das neue Projekt erstellt wurde, steht nicht fest. Das "
                                     "passende neue Projekt Nr. %1 in der Projektliste bearbeitet "
                                     "ein anderer Arbeitsplatz („%2“); es ist nicht dieses und "
                                     "wird nicht gefüllt. Bitte sehen Sie in der Projektliste "
                                     "nach, bevor Sie es noch einmal versuchen.")
                          .arg(QString::number(created.id), header->Bearbeiter));
    return false;
}

// Nothing is written into the new project here: rows and header pass through unchanged for the
// caller to show as unsaved. Work kept from an order goes into an order again, anything else into
// type 0.
std::optional<ProjectCopy::Copied> ProjectCopy::keep(const ProjectHeader &kept,
                                                     const QList<QStringList> &rows)
{
    const std::optional<ProjectCreation::Created> created
        = ProjectCreation(m_portal).create({ isOrder(kept.Dokumentenbezeichnung) ? 1 : 0,
                                             kept.Komission, kept.Sachbearbeiter, kept.Lieferart });
    if (!created || !ours(*created))
        return std::nullopt;
    return Copied { created->id, rows, kept, created->foundInList };
}

// The order of steps matters: openHeader takes the lock that save needs, pasting and pricing come
// before the recalculation, and its net total is saved together with the header and positions.
ProjectCopy::Shortfall ProjectCopy::fill(qlonglong projectId, const ProjectHeader &source,
                                         const StringGrid &sourcePositions, PositionGrid &positions,
                                         const Progress &progress)
{
    ProjectDocument document(m_portal);
    // Saving needs the new project's lock; it is given back when the project is filled.
    std::optional<ProjectHeader> header = document.openHeader(projectId);
    // handOver stays false here, because nothing has been pasted yet that could be handed over.
    if (!header)
        return { QString(),
                 QStringLiteral("Die Kopfdaten des neuen Projekts ließen sich nicht "
                                "lesen; nichts wurde übernommen."),
                 {} };
    // What the dealer entered goes over; the new project keeps its own designation, date,
    // customer and lock.
    header->takeEnteredFields(source);

    PositionClipboard buffer;
    // Starts below the title row: of a source grid with 21 rows, rows 1 to 20 are copied. total is
    // the number of positions among them, against which progress is measured.
    const int total = buffer.copy(sourcePositions, 1, sourcePositions.gridRowCount() - 1).positions;
    // progress is empty by default, and calling an empty std::function throws, hence the test.
    const PositionClipboard::Pasted pasted = buffer.paste(positions, 1, m_editing, [&](int done) {
        if (progress)
            progress(done, total);
    });
    const double net = positions.RecalculatePositions();
    const bool saved = document.save(
        projectId, *header, FormatNumber(QStringLiteral("0.00"), net, numberLocale()), positions);
    // The lock goes back whether or not the portal accepted the save; the result is looked at only
    // afterwards.
    document.releaseLock(projectId, *header);
    Shortfall shortfall;
    shortfall.unpriced = PositionEditing::describeUnpriced(
        positions, pasted.priced, QStringLiteral("den Betrag des Ausgangsprojekts"));
    // A refused save does not replace the text about unpriced articles: both can be set, and
    // report then shows both.
    if (!saved) {
        shortfall.unsaved = QStringLiteral("Das Portal hat das Speichern abgelehnt.");
        shortfall.handOver = true;
    }
    return shortfall;
}

void ProjectCopy::report(Kind kind, qlonglong projectId, const Shortfall &shortfall,
                         bool rowsHandedOver)
{
    if (shortfall.unsaved.isEmpty() && shortfall.unpriced.isEmpty())
        return;
    // Dropping the empty text keeps the join from leaving a blank paragraph when only one of the
    // two is set.
    QStringList details { shortfall.unpriced, shortfall.unsaved };
    details.removeAll(QString());
    // Missing prices alone do not make the project partly filled, since those articles kept the
    // source's amount. The other two texts differ in whether the dealer will find unsaved rows in
    // the opened project.
    const QString text = shortfall.unsaved.isEmpty()
        ? QStringLiteral("Das neue Projekt Nr. %1 hat alle Positionen, aber nicht alle neu "
                         "berechnet.\n\n%2\n\nEs wird jetzt geöffnet, damit Sie diese Positionen "
                         "prüfen können.")
        : !rowsHandedOver
        ? QStringLiteral("Das neue Projekt Nr. %1 ist nur zum Teil gefüllt.\n\n%2\n\nEs wird "
                         "jetzt geöffnet, damit Sie es vervollständigen oder löschen können.")
        : QStringLiteral("Das neue Projekt Nr. %1 ist nur zum Teil gefüllt.\n\n%2\n\nEs wird "
                         "jetzt geöffnet; seine Positionen stehen darin, sind aber nicht "
                         "gespeichert. Ändern Sie, was das Portal ablehnt, und speichern Sie, oder "
                         "löschen Sie das Projekt.");
    // Both values go into one arg call, which fills the markers in a single pass, so a "%1" within
    // the portal's message stays as it is.
    m_prompts.message(commandName(kind),
                      text.arg(QString::number(projectId), details.join(QStringLiteral("\n\n"))));
}
