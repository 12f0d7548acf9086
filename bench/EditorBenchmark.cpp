// Opens a project of 999 positions in the editor against the demo portal on loopback and
// compares it with the floor of fetching the same answer with a plain HTTPS GET and parsing it
// with pugixml; times one completed quantity edit against its price request's round trip; and
// compares the memory after opening with the memory after login. Prints the figures.

#include "PaintCounter.h"
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "core/common/StringGrid.h"
#include "core/connection/HttpClient.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/PositionPricing.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/common/ModalWindows.h"
#include "gui/editor/PositionsGridView.h"
#include "gui/editor/TProjekteEditForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pugixml.hpp>
#include <utility>

namespace {

constexpr int kPositions = 999;
constexpr int kRuns = 5;
constexpr int kEditRuns = 301;
constexpr int kEditedRow = 500;
const QString kProjects = QStringLiteral("/programm/funktionen_xml/projekte/");

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

double mainThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template<typename Work> double medianMs(Work work)
{
    QList<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Waits until each of the widgets has been painted again since the counts were taken; the
// windows throttle their repaints, so this may wait a few milliseconds without work. Stops the
// benchmark when nothing was repainted within seconds: the edit changed nothing.
class PaintWait
{
public:
    explicit PaintWait(QList<PaintCounter *> counters)
        : m_counters(std::move(counters))
    {
        m_wakeUp.start(100); // so that a wait without any event still ends
    }

    QList<int> counts() const
    {
        QList<int> counts;
        for (const PaintCounter *counter : m_counters)
            counts.append(counter->paints);
        return counts;
    }

    void untilRepainted(const QList<int> &before) const
    {
        QElapsedTimer waiting;
        waiting.start();
        for (qsizetype i = 0; i < m_counters.size(); ++i) {
            while (m_counters[i]->paints == before[i]) {
                if (waiting.elapsed() > 5000) {
                    std::fprintf(stderr, "Die Mengenänderung hat nichts neu gezeichnet.\n");
                    std::exit(1);
                }
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
    }

private:
    QList<PaintCounter *> m_counters;
    QTimer m_wakeUp;
};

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

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    holdIdleWorkWhileModal();

    PortalSession session(sharedPortal(), kDealer1, kPassword1);
    const qlonglong project = projectOf999Positions(session);

    QTemporaryDir home;
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    createInFolder(datenModul, home.path(), prompts);
    datenModul.Webroot = sharedPortal().webroot();
    datenModul.Benutzer = kDealer1;
    datenModul.ComputerName = QStringLiteral("MESSUNG");
    TArtikelForm browser(datenModul, session.modul(), prompts);
    TProjekteEditForm editor(datenModul, session.modul(), prompts, browser);
    session.get(QStringLiteral("/programm/funktionen_html/test_zugriff.php"));
    const long afterLogin = residentKiB();

    const QString positions
        = session.url(kProjects + QStringLiteral("projekte_positionen_anzeigen.php?id=")
                      + QString::number(project));
    const double floorMs = medianMs([&] {
        const QByteArray bytes = session.modul().MainClient().getBytes(positions);
        pugi::xml_document document;
        document.load_buffer(bytes.constData(), size_t(bytes.size()));
    });
    const double openMs = medianMs([&] {
        editor.loadProject(project, TProjekteEditForm::FromList);
        editor.reject(); // gives the lock back for the next run
    });
    editor.loadProject(project, TProjekteEditForm::FromList);
    const long afterOpening = residentKiB();

    // The edit as the dealer makes it, in a window of a common desktop size with the amounts and
    // the total in view: the typed quantity written as the cell editor writes it, completed by
    // the editor, and what changed repainted. It takes turns with the bare price request, so
    // that whatever else the machine does weighs on both alike.
    editor.resize(1280, 800);
    editor.show();
    editor.showPage(QStringLiteral("Positionen"));
    PositionsGridView &view = *editor.PositionenStringGrid;
    StringGrid &cells = editor.positions();
    const QModelIndex quantity = cells.index(cells.modelRow(kEditedRow), PositionGrid::Menge);
    view.scrollTo(quantity);
    view.setCurrentIndex(quantity);
    PaintCounter gridPaints(view.viewport());
    PaintCounter totalPaints(editor.BetragNettoEdit);
    const PaintWait changing({ &gridPaints, &totalPaints });
    changing.untilRepainted(changing.counts());
    const FormFields price = PositionPricing::priceFields(
        {}, cells.cell(PositionGrid::ArtikelID, kEditedRow), QStringLiteral("2"),
        QStringLiteral("100"), QStringLiteral("100"));
    // Wall time of each up to the total shown, and the main thread's CPU time up to the changed
    // cells and the total painted: the client's own work is what the edit costs the main thread
    // beyond what the bare request costs it (waiting costs no CPU).
    QList<double> edits;
    QList<double> roundTrips;
    QList<double> editCpu;
    QList<double> requestCpu;
    for (int run = 0; run < kEditRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        double cpuStart = mainThreadCpuMs();
        const QList<int> paintedBefore = changing.counts();
        cells.setData(quantity, QString::number(2 + run % 2), Qt::EditRole);
        Q_EMIT view.cellEdited(kEditedRow, PositionGrid::Menge); // as the cell editor reports it
        edits.append(timer.nsecsElapsed() / 1e6);
        changing.untilRepainted(paintedBefore);
        editCpu.append(mainThreadCpuMs() - cpuStart);
        timer.start();
        cpuStart = mainThreadCpuMs();
        session.post(QStringLiteral("/programm/funktionen_xml/artikel/artikel_preisberechnen.php"),
                     price);
        roundTrips.append(timer.nsecsElapsed() / 1e6);
        requestCpu.append(mainThreadCpuMs() - cpuStart);
    }
    const double editMs = median(edits);
    const double roundTripMs = median(roundTrips);
    const double ownCpuMs = median(editCpu) - median(requestCpu);
    PositionGrid tallied(cells);
    tallied.RecalculatePositions();
    const double fullRecalculationMs = medianMs([&] {
        PositionGrid fresh(cells); // no tallies: every row is read
        fresh.RecalculatePositions();
    });
    const double tallyRecalculationMs = medianMs([&] { tallied.RecalculatePositions(); });
    editor.reject();

    std::printf("Öffnen von %d Positionen: %.1f ms; GET und pugixml allein: %.1f ms; "
                "Verhältnis %.2f (Ziel höchstens 1,5)\n",
                kPositions, openMs, floorMs, openMs / floorMs);
    std::printf("Eine Mengenänderung: %.2f ms, die Preisanfrage allein %.2f ms; eigene Arbeit "
                "(Rechenzeit des Hauptfadens über die der Anfrage hinaus) %.3f ms = %.0f %% der "
                "Anfrage (Ziel höchstens 10 %%)\n",
                editMs, roundTripMs, ownCpuMs, 100.0 * ownCpuMs / roundTripMs);
    std::printf("Neuberechnung der %d Positionen: alle gelesen %.3f ms, nach einer Änderung "
                "%.3f ms\n",
                kPositions, fullRecalculationMs, tallyRecalculationMs);
    std::printf("Speicher nach dem Anmelden %ld KiB, nach dem Öffnen %ld KiB: Verhältnis %.2f "
                "(Ziel höchstens 1,3)\n",
                afterLogin, afterOpening, double(afterOpening) / afterLogin);
    stopSharedPortal();
    return 0;
}
