// Scrolls the article browser through 5,000 articles against a portal on loopback and counts
// the page requests: one per page where the scrolling came to rest, none for the rows passed on
// the way. Prints the figures; not part of the test run.

#include "CannedPortal.h"
#include "UiWait.h"
#include "core/articles/ArticleList.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/common/ModalWindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>

namespace {

constexpr int kArticles = 5000;
const std::string kPagePath = "programm/funktionen_xml/artikel/artikel_anzeigen.php";

std::string pageAnswer(int records)
{
    std::string xml = "<artikel><kopf><Datensaetze>" + std::to_string(records)
        + "</Datensaetze><DatensaetzeGefiltert>" + std::to_string(kArticles)
        + "</DatensaetzeGefiltert></kopf>";
    for (int i = 1; i <= records; ++i)
        xml += "<artikel><ID>" + std::to_string(i)
            + "</ID><FarbeSchrift>0</FarbeSchrift><FarbeHintergrund>0</FarbeHintergrund>"
              "<Artikelnummer>ET-"
            + std::to_string(10000 + i) + "</Artikelnummer><Beschreibung>Ersatzteil Nr. "
            + std::to_string(i) + "</Beschreibung></artikel>";
    return xml + "</artikel>";
}

// Lets the grid rest long enough for the page in view to be asked for and to arrive.
void settle(CannedPortal &portal, int &requests)
{
    letEventsRun(TArtikelForm::kScrollSettleMs * 2);
    waitUntil([&] { return portal.hits(kPagePath) == requests + 1; }, 500);
    requests = portal.hits(kPagePath);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    holdIdleWorkWhileModal();

    CannedPortal portal;
    portal.datenModul3->setSlowAnswerMs(60 * 1000);
    portal.answer("programm/funktionen_xml/artikel/artikel_verzeichnis_anzeigen_baum.php",
                  "<baum><kopf><Datensaetze>0</Datensaetze></kopf></baum>", "text/xml");
    portal.datenModul.UserIni().write(UserSettings::BaumAnsicht, true);

    // More records than a page of the window below asks for; the browser takes what it asked.
    portal.answer(kPagePath, pageAnswer(60), "text/xml");

    TArtikelForm form(*portal.portal);
    form.resize(1000, 700);
    form.show();
    waitUntil([&] { return form.articleList().LoadedFirstRow == 1; });
    letEventsRun(100); // the grid lays out its new rows
    const int rows = form.visibleRows();
    int requests = portal.hits(kPagePath);
    QScrollBar *scroll = form.ArtikelStringGrid->verticalScrollBar();

    // Page by page, resting on each: one request per page.
    const int before = requests;
    int pages = 0;
    QElapsedTimer timer;
    timer.start();
    for (int top = rows; top < kArticles; top += rows, ++pages) {
        scroll->setValue(top);
        settle(portal, requests);
    }
    const double pageByPageMs = timer.elapsed();
    const int pageRequests = requests - before;
    std::printf("Seitenweise: %d Seiten zu %d Zeilen, %d Anfragen (%.0f ms je Seite mit "
                "Ruhezeit %d ms)\n",
                pages, rows, pageRequests, pageByPageMs / pages, TArtikelForm::kScrollSettleMs);

    // A fast pass from the top to the bottom, three rows every 5 ms, then rest.
    scroll->setValue(0);
    settle(portal, requests);
    const int beforePass = requests;
    int positions = 0;
    for (int top = 0; top <= kArticles; top += 3, ++positions) {
        scroll->setValue(top);
        letEventsRun(5);
    }
    settle(portal, requests);
    std::printf("Schnelles Durchlaufen: %d Positionen, %d Anfrage(n)\n", positions,
                requests - beforePass);
    return pageRequests == pages && requests - beforePass == 1 ? 0 : 1;
}
