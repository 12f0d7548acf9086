#include "core/editor/ProjectOrder.h"

#include "CannedPortal.h"
#include "core/connection/Portal.h"
#include "core/editor/ProjectCreation.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <utility>

namespace {

std::string endpointPath(Portal::Endpoint endpoint)
{
    const QString path = Portal::path(endpoint);
    return (path.startsWith(u'/') ? path.mid(1) : path).toStdString();
}

const std::string kOrderPath = endpointPath(Portal::Endpoint::ProjectOrder);
const std::string kHeaderPath = endpointPath(Portal::Endpoint::ProjectHeader);

// The header of project 17, open ("0") or closed ("1"); anything else is no answer document.
std::string header(const char *closed)
{
    if (std::string_view(closed) != "0" && std::string_view(closed) != "1")
        return "Datenbankfehler";
    return std::string("<p><k><Fehler>0</Fehler><KundenID>4</KundenID><AdressID></AdressID>"
                       "<IstAbgeschlossen>")
        + closed
        + "</IstAbgeschlossen><Dokumentenbezeichnung>Bestellung</Dokumentenbezeichnung>"
          "<Datum>1.12.2026</Datum><Komission>Haus Berg</Komission><Sachbearbeiter>"
          "</Sachbearbeiter><Lieferart>0</Lieferart><Bearbeiter>K10001@KASSE</Bearbeiter>"
          "<Kundenanschrift></Kundenanschrift><Adressanschrift></Adressanschrift></k></p>";
}

const std::string kConfirmed = "<p><k><Fehler>0</Fehler></k></p>";
const std::string kRefused
    = "<p><k><Fehler>3</Fehler><Fehlermeldung>Bestellung gesperrt</Fehlermeldung></k></p>";

// An order is posted at most once per "Ja". Whatever may have reached the portal without a
// parsed answer is decided by reading the project back over some seconds: closed is ordered,
// otherwise unknown, and "Bestellen" stays off. Only a failure before sending, or a refusal of a
// project still open, lets the dealer order again.
TEST(ProjectOrderTest, AnOrderWhoseAnswerIsLostIsReadBackAndNeverSentTwice)
{
    using State = ProjectOrder::State;
    enum class Transport { Answered, TimesOut, DealerCancels, Refused, DroppedAfterReading };
    struct Case
    {
        const char *name;
        std::string orderAnswer;
        int orderStatus;
        Transport transport;
        const char *before; // the header before the order
        const char *after; // the header once the portal has handled the order
        State state;
        int orders; // order requests the portal saw
        bool mayOrder; // "Bestellen" on again
        const char *message; // the start of what the dealer is told; empty for nothing
        const char *answerError = "";
    };
    const Case cases[] = {
        { "confirmed", kConfirmed, 200, Transport::Answered, "0", "1", State::Ordered, 1, false,
          "" },
        { "500 after closing", "Interner Fehler", 500, Transport::Answered, "0", "1",
          State::Ordered, 1, false,
          "Die Bestellung ist eingegangen: das Portal führt das Projekt jetzt als abgeschlossen. "
          "Seine Antwort auf die Bestellung war nicht zu lesen" },
        { "time-out, closed a moment later", kConfirmed, 200, Transport::TimesOut, "0", "1",
          State::Ordered, 1, false,
          "Die Bestellung ist eingegangen: das Portal führt das Projekt jetzt als abgeschlossen. "
          "Seine Antwort auf die Bestellung war nicht zu lesen (Der Server hat nicht innerhalb "
          "von" },
        { "Abbrechen, closed a moment later", kConfirmed, 200, Transport::DealerCancels, "0", "1",
          State::Ordered, 1, false,
          "Die Bestellung ist eingegangen: das Portal führt das Projekt jetzt als abgeschlossen. "
          "Seine Antwort auf die Bestellung war nicht abzuwarten" },
        { "time-out, never closed", kConfirmed, 200, Transport::TimesOut, "0", "0", State::Unknown,
          1, false,
          "Ob die Bestellung eingegangen ist, steht nicht fest: die Antwort des Portals auf die "
          "Bestellung war nicht zu lesen" },
        { "500, state unreadable", "Interner Fehler", 500, Transport::Answered, "0", "x",
          State::Unknown, 1, false, "Ob die Bestellung eingegangen ist, ließ sich nicht prüfen" },
        { "blank, still open", " \r\n", 200, Transport::Answered, "0", "0", State::Unknown, 1,
          false,
          "Ob die Bestellung eingegangen ist, steht nicht fest: die Antwort des Portals "
          "auf die Bestellung war leer" },
        { "confirmed, still open", kConfirmed, 200, Transport::Answered, "0", "0", State::Unknown,
          1, false,
          "Das Portal hat die Bestellung bestätigt, führt das Projekt aber noch nicht als "
          "abgeschlossen." },
        { "connection refused", kConfirmed, 200, Transport::Refused, "0", "0", State::NotOrdered, 0,
          true, "Die Bestellung wurde nicht gesendet: Keine Verbindung zum Server." },
        // Read by a portal that then hung up: Qt's network layer would send it once more on a
        // new connection, and call it refused when that one is.
        { "dropped after reading", kConfirmed, 200, Transport::DroppedAfterReading, "0", "0",
          State::Unknown, 1, false, "Ob die Bestellung eingegangen ist, ließ sich nicht prüfen" },
        { "confirmed, state unreadable", kConfirmed, 200, Transport::Answered, "0", "x",
          State::Unknown, 1, false,
          "Das Portal hat die Bestellung bestätigt; ob es das Projekt als abgeschlossen führt, "
          "ließ sich nicht prüfen" },
        { "closed before", kConfirmed, 200, Transport::Answered, "1", "1", State::AlreadyOrdered, 0,
          false, "Dieses Projekt ist bereits bestellt" },
        { "refused, open", kRefused, 200, Transport::Answered, "0", "0", State::NotOrdered, 1, true,
          "", "Bestellung gesperrt" },
        { "refused, closed", kRefused, 200, Transport::Answered, "0", "1", State::Unknown, 1, false,
          "Das Portal hat die Bestellung abgelehnt („Bestellung gesperrt“), führt das Projekt "
          "aber als abgeschlossen." },
    };
    const QString closedAddress = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return QStringLiteral("https://127.0.0.1:%1/").arg(probe.serverPort());
    }();
    // Reads a request, then hangs up before answering; counts the orders it read.
    QTcpServer dropping;
    ASSERT_TRUE(dropping.listen(QHostAddress::LocalHost));
    int droppedOrders = 0;
    QObject::connect(&dropping, &QTcpServer::newConnection, &dropping, [&] {
        while (QTcpSocket *socket = dropping.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                if (socket->readAll().contains(QByteArray::fromStdString(kOrderPath)))
                    ++droppedOrders;
                socket->abort();
                socket->deleteLater();
            });
        }
    });
    const QString droppingAddress
        = QStringLiteral("http://127.0.0.1:%1/").arg(dropping.serverPort());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CannedPortal portal;
        portal.notice.cancelWhenShown = false;
        portal.datenModul3->setReadBackPausesMs({ 50, 100, 2000 });
        // The portal works on the order for a while when the client does not wait for it, and
        // is done before the last look.
        const int workMs = c.transport == Transport::TimesOut ? 2000
            : c.transport == Transport::DealerCancels         ? 1500
                                                              : 0;
        if (c.transport == Transport::DealerCancels) {
            portal.notice.whenShown = [&portal] {
                if (portal.notice.reasons.last().contains(QString::fromStdString(kOrderPath)))
                    portal.notice.requestCancel();
            };
        }
        portal.answer(kOrderPath, c.orderAnswer, "text/xml; charset=UTF-8", c.orderStatus, workMs);
        portal.answer(kHeaderPath, header(c.before), "text/xml; charset=UTF-8");
        portal.afterServing(kOrderPath, [&portal, after = std::string(c.after)] {
            portal.answer(kHeaderPath, header(after.c_str()), "text/xml; charset=UTF-8");
        });
        ProjectOrder order(*portal.portal);
        int saves = 0;
        // What happens to the order's request is set up once the state was read before it.
        const State state = order.submit(17, [&] {
            ++saves;
            if (c.transport == Transport::TimesOut)
                portal.datenModul3->MainClient().setTimeout(1000);
            if (c.transport == Transport::DealerCancels)
                portal.datenModul3->setSlowAnswerMs(100);
            if (c.transport == Transport::Refused)
                portal.datenModul.Webroot = closedAddress;
            if (c.transport == Transport::DroppedAfterReading)
                portal.datenModul.Webroot = droppingAddress;
            return true;
        });

        EXPECT_EQ(state, c.state);
        EXPECT_EQ(portal.hits(kOrderPath) + std::exchange(droppedOrders, 0), c.orders);
        EXPECT_EQ(saves, std::string_view(c.before) == "1" ? 0 : 1);
        EXPECT_EQ(order.mayOrder(), c.mayOrder);
        if (*c.message) {
            ASSERT_EQ(portal.prompts.messages.size(), 1);
            EXPECT_TRUE(portal.prompts.messages[0].text.startsWith(QString::fromUtf8(c.message)))
                << portal.prompts.messages[0].text.toStdString();
            if (c.state == State::Unknown) {
                EXPECT_TRUE(portal.prompts.messages[0].text.contains(
                    QStringLiteral("Projektliste das Projekt als bestellt zeigt")));
            }
        } else {
            EXPECT_TRUE(portal.prompts.messages.isEmpty());
        }
        EXPECT_EQ(portal.prompts.answerErrors.join(u'|'), QString::fromUtf8(c.answerError));
    }
}

// An order whose outcome is unknown is kept past closing and restarts: the next opening says so
// at once and keeps "Bestellen" off while the portal may still work on it; after that a second
// order needs the dealer's "Ja" to a question that names the first. The portal listing the
// project as closed settles it.
TEST(ProjectOrderTest, AnOrderInDoubtOutlivesTheOpeningAndAsksBeforeASecond)
{
    CannedPortal portal;
    portal.notice.cancelWhenShown = false;
    portal.datenModul3->setReadBackPausesMs({ 10, 10 });
    portal.answer(kOrderPath, " ", "text/xml; charset=UTF-8");
    portal.answer(kHeaderPath, header("0"), "text/xml; charset=UTF-8");
    const auto save = [] { return true; };
    {
        ProjectOrder order(*portal.portal);
        order.opened(17, false);
        ASSERT_EQ(order.submit(17, save), ProjectOrder::State::Unknown);
    }
    ASSERT_EQ(portal.hits(kOrderPath), 1);
    portal.prompts.messages.clear();

    // Opened again, as after a restart: told at once, "Bestellen" off for the wait.
    ProjectOrder reopened(*portal.portal);
    reopened.opened(17, false);
    ASSERT_EQ(portal.prompts.messages.size(), 1);
    const QString told = portal.prompts.messages.first().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Dieses Projekt wurde schon einmal bestellt, am ")))
        << told.toStdString();
    EXPECT_TRUE(
        told.contains(QStringLiteral("die Antwort des Portals auf die Bestellung war leer")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("„Bestellen“ bleibt bis "))) << told.toStdString();
    EXPECT_FALSE(reopened.mayOrder());
    // Another project, or the same id of another dealer, knows nothing of it.
    reopened.opened(18, false);
    EXPECT_TRUE(reopened.mayOrder());
    const QString dealer = std::exchange(portal.datenModul.Benutzer, QStringLiteral("K99999"));
    reopened.opened(17, false);
    EXPECT_TRUE(reopened.mayOrder());
    portal.datenModul.Benutzer = dealer;

    // The wait over: ordering again asks, "Nein" first, and sends nothing without "Ja".
    portal.datenModul.UserIni().write(UserSettings::BestellungWartezeit, 0);
    portal.prompts.messages.clear();
    reopened.opened(17, false);
    EXPECT_TRUE(reopened.mayOrder());
    EXPECT_TRUE(portal.prompts.messages.first().text.contains(
        QStringLiteral("Vor einer neuen Bestellung werden Sie gefragt.")));
    EXPECT_EQ(reopened.submit(17, save), ProjectOrder::State::NotOrdered);
    ASSERT_EQ(portal.prompts.questions.size(), 1);
    EXPECT_FALSE(portal.prompts.questions.first().defaultYes);
    EXPECT_TRUE(portal.prompts.questions.first().text.startsWith(
        QStringLiteral("Dieses Projekt wurde schon einmal bestellt, am ")));
    EXPECT_EQ(portal.hits(kOrderPath), 1);

    // Listed as closed: settled, whoever opens it next hears nothing of it.
    reopened.opened(17, true);
    portal.prompts.messages.clear();
    ProjectOrder later(*portal.portal);
    later.opened(17, false);
    EXPECT_TRUE(portal.prompts.messages.isEmpty());
    EXPECT_TRUE(later.mayOrder());
}

} // namespace

namespace {

struct Listed
{
    int id;
    const char *designation;
    const char *komission;
};

std::string projectsList(std::initializer_list<Listed> projects)
{
    std::string xml = "<Projekte><Kopf><Datensaetze>" + std::to_string(projects.size())
        + "</Datensaetze><Fehler>0</Fehler></Kopf>";
    for (const Listed &p : projects)
        xml += "<Projekt><ID>" + std::to_string(p.id) + "</ID><Dokumentenbezeichnung>"
            + p.designation + "</Dokumentenbezeichnung><Komission>" + p.komission
            + "</Komission><Sachbearbeiter>Frau Roth</Sachbearbeiter></Projekt>";
    return xml + "</Projekte>";
}

// A create whose answer is lost is sent once; the new project is looked for among the newest of
// the list, as one of its kind and commission that was not there before, and opened; when none
// turns up, the dealer is told to look before creating it again.
TEST(ProjectCreationTest, ACreateWhoseAnswerIsLostIsLookedForInTheListAndNeverSentTwice)
{
    const std::string createPath = endpointPath(Portal::Endpoint::ProjectCreate);
    const std::string before
        = projectsList({ { 3, "Angebot", "Haus Berg" }, { 2, "Bestellung", "" } });
    const std::string withNew = projectsList(
        { { 4, "Angebot", "Haus Berg" }, { 3, "Angebot", "Haus Berg" }, { 2, "Bestellung", "" } });
    // Another workstation made one that fits as well.
    const std::string withTwoNew = projectsList({ { 5, "Angebot", "Haus Berg" },
                                                  { 4, "Angebot", "Haus Berg" },
                                                  { 3, "Angebot", "Haus Berg" } });
    struct Case
    {
        const char *name;
        int status;
        bool timesOut;
        const std::string &after; // the list once the portal handled the create
        std::optional<qlonglong> id;
        const char *message;
        const char *says = "";
    };
    const Case cases[] = {
        { "answered", 200, false, withNew, 9, "" },
        { "500, made", 500, false, withNew, 4, "" },
        { "time-out, made a moment later", 200, true, withNew, 4, "" },
        { "500, nothing made", 500, false, before, std::nullopt,
          "Ob das Projekt erstellt wurde, steht nicht fest: die Antwort des Portals war nicht zu "
          "lesen (Auf dem Server ist ein Fehler aufgetreten.",
          "kein neues Projekt „Angebot“ mit der Kommission „Haus Berg“" },
        { "500, two fitting", 500, false, withTwoNew, std::nullopt,
          "Die Antwort des Portals auf das Erstellen war nicht zu lesen",
          "stehen seitdem 2 neue Projekte „Angebot“" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CannedPortal portal;
        portal.notice.cancelWhenShown = false;
        portal.datenModul3->setReadBackPausesMs({ 50, 100, 2000 });
        if (c.timesOut)
            portal.datenModul3->MainClient().setTimeout(1000);
        portal.answer(createPath,
                      c.timesOut || c.status != 200
                          ? "Interner Fehler"
                          : "<p><k><Fehler>0</Fehler><Erstellt>1</Erstellt><ErstelltID>9"
                            "</ErstelltID></k></p>",
                      "text/xml; charset=UTF-8", c.status, c.timesOut ? 2000 : 0);
        portal.answer(CannedPortal::kProjectsPath, before, "text/xml; charset=UTF-8");
        portal.afterServing(createPath, [&portal, after = c.after] {
            portal.answer(CannedPortal::kProjectsPath, after, "text/xml; charset=UTF-8");
        });

        const auto created
            = ProjectCreation(*portal.portal)
                  .create({ 0, QStringLiteral("Haus Berg"), QStringLiteral("Frau Roth"), 0 });
        EXPECT_EQ(created ? std::optional(created->id) : std::nullopt, c.id);
        // One found in the list is not known to be this create's: the lock decides.
        if (created) {
            EXPECT_EQ(created->foundInList, c.status != 200 || c.timesOut);
        }
        EXPECT_EQ(portal.hits(createPath), 1);
        if (*c.message) {
            ASSERT_EQ(portal.prompts.messages.size(), 1);
            EXPECT_TRUE(portal.prompts.messages[0].text.startsWith(QString::fromUtf8(c.message)))
                << portal.prompts.messages[0].text.toStdString();
            EXPECT_TRUE(portal.prompts.messages[0].text.contains(QString::fromUtf8(c.says)))
                << portal.prompts.messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(portal.prompts.messages.isEmpty());
        }
    }
}

} // namespace
