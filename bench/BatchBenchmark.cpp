// The actions that price many positions at once, as a dealer with a big project waits for them,
// against the demo portal answering at once and 20 ms late: "Als Bestellung übernehmen" of a
// quote of 100 and of 999 positions, from the call until the order's editor shows it painted;
// pasting 100 copied positions, and a multi-entry of 50 sizes, until the grid and the total are
// painted. Each is timed in turns with its floors: the same price requests sent by a bare client
// one after the other over one connection, and all at once (Qt's network access spreads them
// over six connections). Prints medians and ratios.

#include "DemoEditor.h"
#include "Measuring.h"
#include "PaintCounter.h"
#include "PortalProcess.h"
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "core/answers/Answer.h"
#include "core/articles/PropertyValues.h"
#include "core/common/StringGrid.h"
#include "core/connection/Portal.h"
#include "core/editor/EditHistory.h"
#include "core/editor/MultiEntry.h"
#include "core/editor/PositionClipboard.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/PositionPricing.h"
#include "core/editor/ProjectSession.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/common/ModalWindows.h"
#include "gui/editor/PositionButtons.h"
#include "gui/editor/PositionsGridView.h"
#include "gui/editor/TProjekteEditForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Sets up its own test data and then plays a dealer's clicks on the real editor form. For each
// answer delay, measure starts a fresh portal, has quoteOf save two quotes there, and hands each
// action to inThrees together with the price requests read from the same grid rows. inThrees runs
// the action and then BareClient's two floors in every turn and keeps the medians. The undo stack
// and the paint counters tell when an action is done, and undoing it puts the quote back before
// the next turn. main prints one block of figures for each delay.
const QString kProjects = QStringLiteral("/programm/funktionen_xml/projekte/");
// Only the figures whose name holds this are taken: "batch_benchmark Einfügen" for a profile.
QString g_only;
const QString kPricePath
    = QStringLiteral("/programm/funktionen_xml/artikel/artikel_preisberechnen.php");

// The articles of a demo project with the values they are configured with, repeated.
struct SampleArticle
{
    QString number;
    // Empty for an article without configured values, as the last sample shows; the list is
    // written into one cell with PropertyValues::write and parsed back in priceRequests.
    QList<PropertyValue> values;
    // Kept as text because they go unchanged into grid cells and from there into the price
    // request.
    QString menge, massx, massy;
};
const QList<SampleArticle> kSamples {
    { QStringLiteral("RP-39-PU"),
      { { QStringLiteral("farbe"), QStringLiteral("anthrazit") },
        { QStringLiteral("endleiste"), QStringLiteral("Standard") } },
      QStringLiteral("3"),
      QStringLiteral("120"),
      QStringLiteral("150") },
    { QStringLiteral("FS-20-A"),
      { { QStringLiteral("farbe"), QStringLiteral("silber") } },
      QStringLiteral("6"),
      QStringLiteral("150"),
      QStringLiteral("100") },
    { QStringLiteral("KM-Lum-250"),
      { { QStringLiteral("antrieb"), QStringLiteral("Funkmotor") },
        { QStringLiteral("gestellfarbe"), QStringLiteral("weiß") },
        { QStringLiteral("tuchnummer"), QStringLiteral("T-1012") } },
      QStringLiteral("1"),
      QStringLiteral("400"),
      QStringLiteral("250") },
    { QStringLiteral("HS-5-C"),
      {},
      QStringLiteral("2"),
      QStringLiteral("100"),
      QStringLiteral("100") },
};

// A new quote of this many article positions, saved through the portal's own save.
qlonglong quoteOf(PortalSession &session, int count)
{
    const Answer created
        = session.postAnswer(kProjects + QStringLiteral("projekte_erstellen.php"),
                             { { QStringLiteral("benutzer"), kDealer1 },
                               { QStringLiteral("dokumentenbezeichnung"), QStringLiteral("0") },
                               { QStringLiteral("komission"), QStringLiteral("Messung") },
                               { QStringLiteral("lieferart"), QStringLiteral("0") } });
    const QString id = created.header().field("ErstelltID");
    const QString lock = kDealer1 + QStringLiteral("@MESSUNG");
    // The same three fields go out before the save and again after it, so the editor name entered
    // on the quote is exactly the one removed and the quote is free when the form loads it.
    const FormFields locking { { QStringLiteral("id"), id },
                               { QStringLiteral("benutzer"), kDealer1 },
                               { QStringLiteral("bearbeiter"), lock } };
    session.post(kProjects + QStringLiteral("projekte_anzeigen_detail.php"), locking);
    StringGrid grid(PositionGrid::kColumns);
    // Row 0 is not a position, so 100 positions need 101 rows and the loops run from 1 to count.
    grid.setGridRowCount(count + 1);
    PositionGrid positions(grid);
    // The details are fetched once for each sample, not for each row: a quote of 999 positions
    // needs four detail requests. They stay in the order of kSamples, because the row loop uses
    // one index for both lists.
    std::vector<std::unique_ptr<Answer>> details;
    for (const SampleArticle &sample : kSamples)
        details.push_back(std::make_unique<Answer>(
            session.post(kProjects + QStringLiteral("projekte_positionen_anzeigen_detail.php"),
                         { { QStringLiteral("id"), session.articleId(sample.number) } }),
            kProjects));
    for (int row = 1; row <= count; ++row) {
        // The samples take turns down the quote: row 1 gets kSamples[1], row 3 gets kSamples[3],
        // row 4 starts again with kSamples[0].
        const qsizetype kind = row % kSamples.size();
        const SampleArticle &sample = kSamples[kind];
        positions.FillArticleRow(row, details[size_t(kind)]->header(), false);
        // These cells are set after FillArticleRow so that the sample's values stand, whatever
        // that call put there.
        grid.setCell(PositionGrid::EigenschaftenWerte, row, PropertyValues::write(sample.values));
        grid.setCell(PositionGrid::Text, row, sample.number);
        grid.setCell(PositionGrid::Menge, row, sample.menge);
        grid.setCell(PositionGrid::MassX, row, sample.massx);
        grid.setCell(PositionGrid::MassY, row, sample.massy);
        // A fixed amount, not a price worked out from the article and its size.
        grid.setCell(PositionGrid::BetragNetto, row, QStringLiteral("100"));
    }
    session.post(kProjects + QStringLiteral("projekte_positionen_speichern.php"),
                 positions.saveFields(id.toLongLong(), kDealer1));
    session.post(kProjects + QStringLiteral("projekte_bearbeiter_loeschen.php"), locking);
    return id.toLongLong();
}

// The price requests of these grid rows, as pricing sends them.
QList<FormFields> priceRequests(const StringGrid &grid, int first, int last)
{
    QList<FormFields> requests;
    // Both ends are included, so 1 and 100 give 100 requests. The cells are read now: later
    // changes to the grid do not reach the list.
    for (int row = first; row <= last; ++row)
        requests.append(PositionPricing::priceFields(
            PropertyValues::parse(grid.cell(PositionGrid::EigenschaftenWerte, row)),
            grid.cell(PositionGrid::ArtikelID, row), grid.cell(PositionGrid::Menge, row),
            grid.cell(PositionGrid::MassX, row), grid.cell(PositionGrid::MassY, row)));
    return requests;
}

// The floors: the requests sent as plainly as Qt sends them, without anything of the program.
class BareClient
{
public:
    // The session is held by reference and must outlive this client. The header value is HTTP
    // Basic's, \"user:password\" as UTF-8 in Base64, built once so that this work is not timed
    // with the requests.
    BareClient(PortalSession &session, const QString &user, const QString &password)
        : m_session(session)
        , m_url(session.url(kPricePath))
        , m_authorization("Basic " + (user + u':' + password).toUtf8().toBase64())
    {
    }

    void oneAfterTheOther(const QList<FormFields> &requests)
    {
        // Goes through the session's own post, whereas sideBySide uses this class's network
        // manager; the two floors therefore do not share their connections.
        for (const FormFields &fields : requests)
            m_session.post(kPricePath, fields);
    }

    void sideBySide(const QList<FormFields> &requests)
    {
        // The finished handlers count this local down through a reference, so the function must
        // not return while a reply is still outstanding. The wait at the end sees to that, and
        // with an empty list it has nothing to wait for.
        int open = 0;
        for (const FormFields &fields : requests) {
            QNetworkRequest request { QUrl(m_url) };
            request.setRawHeader("Authorization", m_authorization);
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
            // With HTTP/2 the requests would share a single connection; HTTP/1.1 makes Qt open
            // several side by side, which is what this floor is about.
            request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
            QNetworkReply *reply = m_manager.post(request, fields.encoded());
            // Only the loopback portal's own certificate is met here.
            QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                             [reply] { reply->ignoreSslErrors(); });
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &open] {
                // A failed request may come back quicker than a priced one and would falsify the
                // floor, so the whole run ends with exit code 1 instead of printing a figure.
                if (reply->error() != QNetworkReply::NoError) {
                    std::fprintf(stderr, "Preisanfrage fehlgeschlagen: %s\n",
                                 qPrintable(reply->errorString()));
                    std::exit(1);
                }
                // The reply is still emitting its signal here, so it is deleted later from the
                // event loop and not at once.
                reply->deleteLater();
                --open;
            });
            ++open;
        }
        waitUntil([&] { return open == 0; }, "Die Preisanfragen wurden nicht beantwortet.");
    }

private:
    PortalSession &m_session;
    QString m_url;
    QByteArray m_authorization;
    QNetworkAccessManager m_manager;
};

// One printed line: the times are medians in milliseconds over the counted turns, and requests is
// the divisor for the time per position.
struct Figure
{
    QString what;
    int requests;
    double actionMs;
    double oneAfterTheOtherMs;
    double sideBySideMs;
};

// The action and both floors in turns; the action's preparation untimed. The action times itself
// and returns its milliseconds.
std::optional<Figure> inThrees(const QString &what, const QList<FormFields> &requests,
                               BareClient &bare, const std::function<void()> &prepare,
                               const std::function<double()> &action, Turns turns)
{
    // Without an argument g_only is empty, and every name contains the empty text, so all figures
    // are taken. The check comes before prepare, so a figure left out changes nothing in the
    // editor.
    if (!what.contains(g_only))
        return std::nullopt;
    QList<double> actions, oneAfterTheOther, sideBySide;
    // Action and floors alternate within a turn, so that a slow spell of the machine touches all
    // three and hardly shifts their ratios. Turns of { 2, 9 } run eleven times; the warm-up turns
    // are run in full but not recorded.
    for (int turn = 0; turn < turns.warmUp + turns.pairs; ++turn) {
        prepare();
        const double actionMs = action();
        const double oneMs = elapsedMs([&] { bare.oneAfterTheOther(requests); });
        const double sideMs = elapsedMs([&] { bare.sideBySide(requests); });
        if (turn >= turns.warmUp) {
            actions.append(actionMs);
            oneAfterTheOther.append(oneMs);
            sideBySide.append(sideMs);
        }
    }
    return Figure { what, int(requests.size()), median(actions), median(oneAfterTheOther),
                    median(sideBySide) };
}

// Gives one entry for each figure in the order taken, with an empty one where g_only left it out.
QList<std::optional<Figure>> measure(int answerDelayMs)
{
    // Declared first and so destroyed last: the session, the bare client and the editor below all
    // depend on this portal.
    PortalProcess portalProcess(answerDelayMs);
    PortalSession session(portalProcess, kDealer1, kPassword1);
    const qlonglong quoteOf100 = quoteOf(session, 100);
    const qlonglong quoteOf999 = quoteOf(session, 999);
    BareClient bare(session, kDealer1, kPassword1);

    DemoEditor demo(portalProcess, session);
    TProjekteEditForm &editor = demo.editor;
    // A scrolling view paints on its viewport, not on itself, so the counter has to sit there.
    PaintCounter gridPaints(editor.PositionenStringGrid->viewport());
    PaintCounter totalPaints(editor.BetragNettoEdit);
    const PaintWait shown({ &gridPaints, &totalPaints });
    PaintCounter editorPaints(&editor);
    const PaintWait editorShown({ &editorPaints });
    QList<std::optional<Figure>> figures;

    // From the command until the new order is in its editor, painted; the editor is closed
    // untimed.
    const auto copyOf = [&](qlonglong source) {
        // source is captured by value because it is a parameter of copyOf and gone when the
        // returned function runs; everything else belongs to measure and is still alive then.
        return [&, source] {
            const QList<int> before = editorShown.counts();
            QElapsedTimer timer;
            timer.start();
            double shownMs = 0;
            QTimer painted;
            // The time has to be taken from inside openCopy's event loop, since the call comes
            // back only after the editor is closed. Polling each millisecond can add about that
            // much to the figure. The timer stops itself at the first hit, so shownMs is written
            // once, and reject is queued so that the form closes after this callback has returned.
            painted.callOnTimeout([&] {
                if (editor.isVisible() && editorShown.repaintedSince(before)) {
                    shownMs = double(timer.nsecsElapsed()) / 1e6;
                    painted.stop();
                    QTimer::singleShot(0, &editor, [&] { editor.reject(); });
                }
            });
            painted.start(1);
            if (!editor.openCopy(source, ProjectCopy::Kind::AsOrder)) {
                std::fprintf(stderr, "Die Kopie wurde nicht gemacht.\n");
                std::exit(1);
            }
            return shownMs;
        };
    };
    const auto copyFigure = [&](const QString &what, qlonglong source, int count, Turns turns) {
        // The source is loaded only to read its rows for the floors. It is closed again before the
        // first turn, because openCopy uses the same form.
        editor.loadProject(source, TProjekteEditForm::FromList);
        const QList<FormFields> requests = priceRequests(editor.positions(), 1, count);
        editor.reject();
        figures.append(inThrees(
            what, requests, bare, [] {}, copyOf(source), turns));
    };
    copyFigure(QStringLiteral("Als Bestellung übernehmen, 100 Positionen"), quoteOf100, 100,
               { 2, 9 });
    // Fewer turns, because each is long: at 20 ms an answer, the floor one after the other alone
    // waits 999 x 20 ms, about 20 seconds.
    copyFigure(QStringLiteral("Als Bestellung übernehmen, 999 Positionen"), quoteOf999, 999,
               { 1, 3 });

    // Pasting and the multi-entry into the quote of 100 open in the editor, each taken back
    // untimed before the next.
    editor.loadProject(quoteOf100, TProjekteEditForm::FromList);
    editor.showPage(QStringLiteral("Positionen"));
    editor.show();
    // Waits out the painting caused by opening the form, so that it is not taken for the first
    // paste's.
    shown.untilRepainted(shown.counts());
    ProjectSession &projectSession = editor.session();
    QUndoStack &steps = projectSession.history().stack();
    // Runs before each turn, not after it, so the last paste is still in the quote when that
    // figure ends and is removed by the multi-entry's first turn. If pasting was left out there
    // may be nothing to undo, hence the check.
    const auto takeBack = [&] {
        if (steps.canUndo())
            projectSession.undo();
    };
    const auto untilStepShown = [&](int stepsBefore, const QList<int> &paintsBefore) {
        // The index is compared, not the stack's count, because an undone step stays on the stack
        // until the next one replaces it. Paste, undo, paste moves the index 0, 1, 0, 1 while the
        // count stays at 1. Both the grid and the total must have been painted since the action
        // began.
        waitUntil([&] { return steps.index() > stepsBefore && shown.repaintedSince(paintsBefore); },
                  "Die Positionen kamen nicht an.");
    };

    // Copied once, outside the timing; every turn pastes this same content.
    projectSession.clipboard().copy(editor.positions(), 1, 100);
    figures.append(inThrees(
        QStringLiteral("Einfügen von 100 Positionen"), priceRequests(editor.positions(), 1, 100),
        bare, takeBack,
        [&] {
            return elapsedMs([&] {
                const int stepsBefore = steps.index();
                const QList<int> before = shown.counts();
                // Sets the same current cell in each turn, so that every paste starts from the
                // same place.
                editor.PositionenStringGrid->setCurrentIndex(
                    editor.positions().index(editor.positions().modelRow(1), PositionGrid::Menge));
                QTest::mouseClick(editor.PositionenButtons->EinfuegenButton, Qt::LeftButton);
                untilStepShown(stepsBefore, before);
            });
        },
        { 2, 9 }));

    MultiEntry &entry = projectSession.multiEntry();
    entry.start();
    // Must come before the loop below, which reads entry.ArticleId for the floors' requests.
    entry.lookUp(kSamples[0].number);
    entry.ValueLines = PropertyValues::write(kSamples[0].values);
    QList<MultiEntry::Line> lines;
    // A grid that is never shown: it exists so that priceRequests can build the floors' requests
    // from the same article, values and sizes as the multi-entry. It has 51 rows, for row 0 and 50
    // lines.
    StringGrid sizes(PositionGrid::kColumns);
    sizes.setGridRowCount(51);
    for (int line = 1; line <= 50; ++line) {
        const QString width = QString::number(80 + 5 * line);
        const QString height = QString::number(100 + 3 * line);
        lines.append({ QStringLiteral("1"), width, height });
        sizes.setCell(PositionGrid::EigenschaftenWerte, line, entry.ValueLines);
        sizes.setCell(PositionGrid::ArtikelID, line, entry.ArticleId);
        sizes.setCell(PositionGrid::Menge, line, QStringLiteral("1"));
        sizes.setCell(PositionGrid::MassX, line, width);
        sizes.setCell(PositionGrid::MassY, line, height);
    }
    figures.append(inThrees(QStringLiteral("Multi-Eingabe von 50 Maßen"),
                            priceRequests(sizes, 1, 50), bare, takeBack,
                            [&] {
                                return elapsedMs([&] {
                                    const int stepsBefore = steps.index();
                                    const QList<int> before = shown.counts();
                                    // The insertion runs inside makeChange so that it becomes an
                                    // undo step: untilStepShown waits for that step and takeBack
                                    // removes it.
                                    projectSession.makeChange(QStringLiteral("Multi"), [&] {
                                        entry.insert(projectSession.positions(), 1, lines,
                                                     projectSession.editing(), {});
                                    });
                                    untilStepShown(stepsBefore, before);
                                });
                            },
                            { 2, 9 }));
    editor.reject();
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt chooses its platform when the QApplication is constructed, so this has to be set before;
    // the run then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    holdIdleWorkWhileModal();
    if (argc > 1)
        g_only = QString::fromLocal8Bit(argv[1]);

    for (const int delayMs : { 0, 20 }) {
        std::printf("Antwortverzögerung %d ms\n", delayMs);
        for (const std::optional<Figure> &figure : measure(delayMs)) {
            if (!figure)
                continue;
            const Figure &f = *figure;
            // A ratio of 1 means the action took as long as the floor. For example, 500 ms for 100
            // positions prints 5.0 ms for each, and 2.00 against a floor of 250 ms.
            std::printf("  %s: %.0f ms, je Position %.1f ms; Untergrenze nacheinander %.0f ms, "
                        "nebeneinander %.0f ms; Aktion / nacheinander %.2f, Aktion / "
                        "nebeneinander %.2f\n",
                        qPrintable(f.what), f.actionMs, f.actionMs / f.requests,
                        f.oneAfterTheOtherMs, f.sideBySideMs, f.actionMs / f.oneAfterTheOtherMs,
                        f.actionMs / f.sideBySideMs);
        }
        // Shows the finished block before the next, slower one begins, even when the output goes
        // to a file or pipe.
        std::fflush(stdout);
    }
    return 0;
}
