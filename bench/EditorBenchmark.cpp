// Opens a project of 999 positions in the editor and types one quantity edit into it as a
// dealer does, against the demo portal answering at once and 20 ms late, as a portal on the
// internet does. Each is timed in turns with its floor: the open with a plain HTTPS GET and
// pugixml parse of the same answer plus the lock request's round trip, the edit with the bare
// price request. Also compares the memory with the editor shown after opening with the memory
// after login. Prints the figures.

#include "DemoEditor.h"
#include "Measuring.h"
#include "PaintCounter.h"
#include "PortalProcess.h"
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ResidentMemory.h"
#include "ScriptedPrompts.h"
#include "core/common/StringGrid.h"
#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/PositionPricing.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/common/ModalWindows.h"
#include "gui/editor/PositionsGridView.h"
#include "gui/editor/TProjekteEditForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <utility>

namespace {

constexpr int kPositions = 999;
constexpr int kEditedRow = 500;
const QString kProjects = QStringLiteral("/programm/funktionen_xml/projekte/");

// A new quote with 999 hand transmitters, saved through the portal's own save.
qlonglong projectOf999Positions(PortalSession &session)
{
    const Answer created
        = session.postAnswer(kProjects + QStringLiteral("projekte_erstellen.php"),
                             { { QStringLiteral("benutzer"), kDealer1 },
                               { QStringLiteral("dokumentenbezeichnung"), QStringLiteral("0") },
                               { QStringLiteral("komission"), QStringLiteral("Messung") },
                               { QStringLiteral("lieferart"), QStringLiteral("0") } });
    const QString id = created.header().field("ErstelltID");
    const QString lock = kDealer1 + QStringLiteral("@MESSUNG");
    session.post(kProjects + QStringLiteral("projekte_anzeigen_detail.php"),
                 { { QStringLiteral("id"), id },
                   { QStringLiteral("benutzer"), kDealer1 },
                   { QStringLiteral("bearbeiter"), lock } });
    StringGrid grid(PositionGrid::kColumns);
    grid.setGridRowCount(kPositions + 1);
    const QString article = session.articleId(QStringLiteral("HS-1-B"));
    for (int row = 1; row <= kPositions; ++row) {
        grid.setCell(PositionGrid::Typ, row, QStringLiteral("1"));
        grid.setCell(PositionGrid::ArtikelID, row, article);
        grid.setCell(PositionGrid::Text, row, QStringLiteral("Funk-Handsender 1-Kanal Basic"));
        grid.setCell(PositionGrid::Menge, row, QStringLiteral("1"));
        grid.setCell(PositionGrid::BetragNetto, row, QStringLiteral("22,05"));
    }
    session.post(kProjects + QStringLiteral("projekte_positionen_speichern.php"),
                 PositionGrid(grid).saveFields(id.toLongLong(), kDealer1));
    session.post(kProjects + QStringLiteral("projekte_bearbeiter_loeschen.php"),
                 { { QStringLiteral("id"), id },
                   { QStringLiteral("benutzer"), kDealer1 },
                   { QStringLiteral("bearbeiter"), lock } });
    return id.toLongLong();
}

struct Figures
{
    double openMs;
    double getAndParseMs;
    double lockMs;
    double editMs;
    double requestMs;
    long afterLoginKiB;
    long afterOpeningKiB;
};

Figures measure(int answerDelayMs)
{
    PortalProcess portalProcess(answerDelayMs);
    PortalSession session(portalProcess, kDealer1, kPassword1);
    const qlonglong project = projectOf999Positions(session);

    DemoEditor demo(portalProcess, session);
    TProjekteEditForm &editor = demo.editor;
    session.get(QStringLiteral("/programm/funktionen_html/test_zugriff.php"));
    Figures figures {};
    figures.afterLoginKiB = residentKiB();

    // The open ends when the editor shows its grid and total; the floor is what the open cannot
    // do without: the positions answer fetched and parsed, and the lock request's round trip.
    PaintCounter gridPaints(editor.PositionenStringGrid->viewport());
    PaintCounter totalPaints(editor.BetragNettoEdit);
    const PaintWait shown({ &gridPaints, &totalPaints });
    const QString positions
        = session.url(kProjects + QStringLiteral("projekte_positionen_anzeigen.php?id=")
                      + QString::number(project));
    const FormFields lock { { QStringLiteral("id"), QString::number(project) },
                            { QStringLiteral("benutzer"), kDealer1 },
                            { QStringLiteral("bearbeiter"), kDealer1 + QStringLiteral("@FLOOR") } };
    QList<double> openTimes;
    QList<double> getAndParseTimes;
    QList<double> lockTimes;
    const Turns turns;
    for (int pair = 0; pair < turns.warmUp + turns.pairs; ++pair) {
        const double openMs = elapsedMs([&] {
            const QList<int> before = shown.counts();
            editor.loadProject(project, TProjekteEditForm::FromList);
            editor.showPage(QStringLiteral("Positionen"));
            editor.show();
            shown.untilRepainted(before);
        });
        editor.reject(); // gives the lock back; not part of either figure
        const double getAndParseMs = elapsedMs([&] {
            const QByteArray bytes = session.modul().MainClient().getBytes(positions);
            pugi::xml_document document;
            document.load_buffer(bytes.constData(), size_t(bytes.size()));
        });
        const double lockMs = elapsedMs([&] {
            session.post(kProjects + QStringLiteral("projekte_anzeigen_detail.php"), lock);
        });
        session.post(kProjects + QStringLiteral("projekte_bearbeiter_loeschen.php"), lock);
        if (pair >= turns.warmUp) {
            openTimes.append(openMs);
            getAndParseTimes.append(getAndParseMs);
            lockTimes.append(lockMs);
        }
    }
    figures.openMs = median(openTimes);
    figures.getAndParseMs = median(getAndParseTimes);
    figures.lockMs = median(lockTimes);

    editor.loadProject(project, TProjekteEditForm::FromList);
    editor.showPage(QStringLiteral("Positionen"));
    editor.show();
    shown.untilRepainted(shown.counts());
    figures.afterOpeningKiB = residentKiB();

    // The edit as the dealer types it: a digit into the quantity of a row in view, shown in the
    // cell editor, then Return. The dealer waits from Return until the changed cells and the
    // total are painted.
    PositionsGridView &view = *editor.PositionenStringGrid;
    StringGrid &cells = editor.positions();
    const QModelIndex quantity = cells.index(cells.modelRow(kEditedRow), PositionGrid::Menge);
    view.scrollTo(quantity);
    const FormFields price = PositionPricing::priceFields(
        {}, cells.cell(PositionGrid::ArtikelID, kEditedRow), QStringLiteral("2"),
        QStringLiteral("100"), QStringLiteral("100"));
    int typed = 0;
    QLineEdit *cellEditor = nullptr;
    std::tie(figures.editMs, figures.requestMs) = inTurns(
        [&] {
            const QList<int> before = shown.counts();
            QTest::keyClick(cellEditor, Qt::Key_Return);
            shown.untilRepainted(before);
        },
        [&] {
            session.post(
                QStringLiteral("/programm/funktionen_xml/artikel/artikel_preisberechnen.php"),
                price);
        },
        [&] {
            view.setCurrentIndex(quantity);
            QTest::keyClick(&view, ++typed % 2 == 0 ? Qt::Key_2 : Qt::Key_3);
            cellEditor = view.viewport()->findChild<QLineEdit *>();
            if (!cellEditor) {
                std::fprintf(stderr, "Die Menge nimmt keine Eingabe an.\n");
                std::exit(1);
            }
            PaintCounter editorPaints(cellEditor);
            const PaintWait typedDigit({ &editorPaints });
            typedDigit.untilRepainted({ 0 });
        });
    editor.reject();
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    holdIdleWorkWhileModal();

    for (const int delayMs : { 0, 20 }) {
        const Figures f = measure(delayMs);
        std::printf("Antwortverzögerung %d ms\n", delayMs);
        std::printf("  Öffnen von %d Positionen bis Raster und Summe gezeichnet: %.1f ms; GET und "
                    "pugixml %.1f ms, Sperranfrage %.1f ms; (Öffnen - Sperre) / (GET + pugixml) "
                    "%.2f (Ziel höchstens 1,2)\n",
                    kPositions, f.openMs, f.getAndParseMs, f.lockMs,
                    (f.openMs - f.lockMs) / f.getAndParseMs);
        std::printf(
            "  Getippte Mengenänderung bis gezeichnet: %.2f ms, Preisanfrage allein %.2f ms; "
            "Anteil des Programms (Änderung - Anfrage) / Änderung %.1f %% (Ziel "
            "höchstens 5 %%)\n",
            f.editMs, f.requestMs, 100.0 * (f.editMs - f.requestMs) / f.editMs);
        std::printf("  Speicher nach dem Anmelden %.1f MB, mit dem gezeigten Projekt %.1f MB: "
                    "Verhältnis %.2f (Ziel höchstens 1,3)\n",
                    f.afterLoginKiB / 1024.0, f.afterOpeningKiB / 1024.0,
                    double(f.afterOpeningKiB) / f.afterLoginKiB);
    }
    return 0;
}
