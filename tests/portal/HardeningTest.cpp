// The portal facing hostile or broken requests: it refuses cleanly, stays well-formed, keeps
// answering, and makes guessing passwords slow.

#include "LoginThrottle.h"
#include "PortalSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <pugixml.hpp>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char *const kArtikel = "/programm/funktionen_xml/artikel/";
const char *const kProjekte = "/programm/funktionen_xml/projekte/";

// The address sanitizer keeps freed memory in quarantine (up to 256 MB) instead of giving it
// back, so there a process's resident memory tells nothing about what it still holds.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kResidentMemoryIsHeld = false;
#else
constexpr bool kResidentMemoryIsHeld = true;
#endif

// A client of our own, so that bodies and bytes go out exactly as a hostile one sends them.
std::unique_ptr<httplib::SSLClient> rawClient(const std::string &user = "K10001",
                                              const std::string &password = "Rollo-2026")
{
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", sharedPortal().port());
    client->enable_server_certificate_verification(false); // the test's own loopback portal
    client->set_basic_auth(user.c_str(), password.c_str());
    client->set_read_timeout(60);
    client->set_write_timeout(60);
    return client;
}

std::string formField(const std::string &name, const std::string &value)
{
    return name + "=" + QByteArray::fromStdString(value).toPercentEncoding().toStdString();
}

// Strictly, as XML 1.0 has it: no character it cannot carry, no broken UTF-8.
bool parsesAsXml(const std::string &body)
{
    QXmlStreamReader reader(QByteArray::fromStdString(body));
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

std::string fehlermeldung(const std::string &body)
{
    pugi::xml_document document;
    document.load_string(body.c_str());
    return document.document_element().first_child().child("Fehlermeldung").text().get();
}

long residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

std::string articleId(httplib::SSLClient &client, const std::string &number)
{
    const auto found
        = client.Post(std::string(kArtikel) + "artikel_anzeigen.php",
                      formField("feld", "Artikelnummer") + "&" + formField("begriff", number),
                      "application/x-www-form-urlencoded");
    pugi::xml_document document;
    document.load_string(found ? found->body.c_str() : "");
    return document.document_element().first_child().next_sibling().child("ID").text().get();
}

TEST(HardeningTest, HugeOrBlankNumbersAreRefusedAndThePortalGoesOn)
{
    auto client = rawClient();
    const std::string id = articleId(*client, "HS-1-B");
    ASSERT_FALSE(id.empty());
    const std::string path = std::string(kArtikel) + "artikel_preisberechnen.php";
    struct Case
    {
        const char *name;
        std::string anzahl;
        const char *message;
    };
    const Case cases[] = {
        { "60,000 blanks", std::string(60000, ' '), "Anzahl" },
        { "100,000 blanks", std::string(100000, ' '), "zu lang" },
        { "blanks around a number", "  2,5  ", nullptr },
    };
    for (const Case &c : cases) {
        const auto answer
            = client->Post(path, formField("id", id) + "&" + formField("anzahl", c.anzahl),
                           "application/x-www-form-urlencoded");
        ASSERT_TRUE(answer) << c.name << ": the portal did not answer";
        ASSERT_TRUE(parsesAsXml(answer->body)) << c.name;
        if (c.message)
            EXPECT_NE(fehlermeldung(answer->body).find(c.message), std::string::npos)
                << c.name << ": " << fehlermeldung(answer->body);
        else
            EXPECT_EQ(fehlermeldung(answer->body), "") << c.name;
    }
    PortalSession dealer(sharedPortal(), kDealer1, kPassword1);
    EXPECT_EQ(dealer.get(QStringLiteral("/programm/funktionen_html/test_zugriff.php")),
              QStringLiteral("OK"));
}

TEST(HardeningTest, ARequestIsAnsweredBesideThirtyTwoSlowClients)
{
    // The dealer's login is verified once beforehand, so that what is timed below is getting a
    // worker for a new connection, not the password hash (slow in a sanitizer build).
    PortalSession dealer(sharedPortal(), kDealer1, kPassword1);
    const QString access = QStringLiteral("/programm/funktionen_html/test_zugriff.php");
    ASSERT_EQ(dealer.get(access), QStringLiteral("OK"));
    dealer.modul().MainClient().disconnectFromHost();

    // Each opens a connection and trickles one byte every half second, for six seconds.
    const int port = sharedPortal().port();
    std::atomic<bool> stop { false };
    std::vector<std::thread> slowClients;
    for (int i = 0; i < 32; ++i) {
        slowClients.emplace_back([&stop, port] {
            const int sock = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(quint16(port));
            inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
            if (connect(sock, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
                for (int k = 0; k < 12 && !stop; ++k) {
                    send(sock, "\x16", 1, MSG_NOSIGNAL);
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                }
            }
            close(sock);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    QElapsedTimer answered;
    answered.start();
    const QString answer = dealer.get(access); // on a new connection
    const qint64 took = answered.elapsed();
    stop = true;
    for (std::thread &client : slowClients)
        client.join();
    EXPECT_EQ(answer, QStringLiteral("OK"));
    EXPECT_LT(took, 2000);
}

TEST(HardeningTest, LargeAndUnexpectedBodiesGetACleanErrorAndCostLittle)
{
    // The portal refuses a body it will not take while the client still sends it; writing on
    // then is the client's error to see, not a signal that ends the test program.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string path = std::string(kProjekte) + "projekte_anzeigen.php";
    const long before = residentKilobytes(sharedPortal().pid());
    ASSERT_GT(before, 0);
    // Three bodies of 30 MiB at once: refused without being held.
    std::vector<std::thread> senders;
    std::atomic<int> refused { 0 };
    for (int i = 0; i < 3; ++i) {
        senders.emplace_back([&] {
            const std::string body = "limit=0,5&x=" + std::string(30 * 1024 * 1024, 'a');
            const auto answer = rawClient()->Post(path, body, "application/x-www-form-urlencoded");
            if (!answer || answer->status == 413
                || (answer->status == 200
                    && fehlermeldung(answer->body).find("zu groß") != std::string::npos))
                ++refused;
        });
    }
    for (std::thread &sender : senders)
        sender.join();
    EXPECT_EQ(refused, 3);
    const long after = residentKilobytes(sharedPortal().pid());
    if (kResidentMemoryIsHeld) {
        EXPECT_LT(after - before, 64 * 1024) << "kB more: " << after - before;
    }

    // A multipart body is no form of the protocol: a clean error, and no exception text.
    httplib::MultipartFormDataItems items { { "limit", "0,5", "", "" } };
    const auto multipart = rawClient()->Post(path, items);
    ASSERT_TRUE(multipart);
    EXPECT_TRUE(parsesAsXml(multipart->body));
    EXPECT_FALSE(fehlermeldung(multipart->body).empty());
    EXPECT_FALSE(multipart->has_header("EXCEPTION_WHAT"));
}

TEST(HardeningTest, ARefusedBodyLeavesTheConnectionToTheNextRequest)
{
    const std::string path = std::string(kProjekte) + "projekte_anzeigen.php";
    auto client = rawClient();
    client->set_keep_alive(true);
    const std::string oversized = "limit=0,5&x=" + std::string(8 * 1024 * 1024, 'a');
    httplib::MultipartFormDataItems multipart { { "limit", "0,5", "", "" } };
    const std::function<httplib::Result()> refused[] = {
        [&] { return client->Post(path, oversized, "application/x-www-form-urlencoded"); },
        [&] { return client->Post(path, "limit=0,5", "text/plain"); },
        [&] { return client->Post(path, multipart); },
    };
    for (const auto &send : refused) {
        const auto refusal = send();
        ASSERT_TRUE(refusal);
        EXPECT_FALSE(fehlermeldung(refusal->body).empty());
        // The same connection goes on with the next request, not with the rest of the body.
        const auto next = client->Get("/programm/funktionen_html/test_zugriff.php");
        ASSERT_TRUE(next);
        EXPECT_EQ(next->status, 200);
        EXPECT_EQ(next->body, "OK");
    }
}

TEST(HardeningTest, EveryAnswerIsWellFormedWhateverWasSentOrStored)
{
    auto client = rawClient();
    const std::string hostile[] = { "\x01\x02", "\xFF\xFE kaputt",      "\xC3",
                                    "]]><x>&",  std::string("a\0b", 3), "\xED\xA0\x80" };
    for (const std::string &bytes : hostile) {
        for (const char *endpoint : { "projekte_loeschen.php", "projekte_anzeigen_detail.php" }) {
            const auto answer
                = client->Post(std::string(kProjekte) + endpoint, formField("id", bytes),
                               "application/x-www-form-urlencoded");
            ASSERT_TRUE(answer);
            EXPECT_TRUE(parsesAsXml(answer->body)) << endpoint << ": " << answer->body;
        }
    }
    // A commission with a control character stored by one request; the list still reads.
    const auto created = client->Post(
        std::string(kProjekte) + "projekte_erstellen.php",
        formField("benutzer", "K10001") + "&" + formField("dokumentenbezeichnung", "0") + "&"
            + formField("komission", "Bau\x07 Nord \x1B[31m") + "&" + formField("lieferart", "0"),
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(created);
    ASSERT_EQ(fehlermeldung(created->body), "") << created->body;
    const auto list
        = client->Post(std::string(kProjekte) + "projekte_anzeigen.php",
                       formField("limit", "0,100"), "application/x-www-form-urlencoded");
    ASSERT_TRUE(list);
    EXPECT_TRUE(parsesAsXml(list->body));
    EXPECT_NE(list->body.find("Bau Nord [31m"), std::string::npos) << list->body.substr(0, 600);

    // The dealer's projects are as they were for the other tests of this portal.
    pugi::xml_document answer;
    answer.load_string(created->body.c_str());
    client->Post(
        std::string(kProjekte) + "projekte_loeschen.php",
        formField("id", answer.document_element().first_child().child("ErstelltID").text().get()),
        "application/x-www-form-urlencoded");
}

TEST(HardeningTest, AnOverlongSearchTextGetsAClearMessage)
{
    const auto answer = rawClient()->Post(std::string(kArtikel) + "artikel_anzeigen.php",
                                          formField("feld", "Beschreibung") + "&"
                                              + formField("begriff", std::string(50001, 'x')),
                                          "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_NE(fehlermeldung(answer->body).find("Suchbegriff ist zu lang"), std::string::npos)
        << fehlermeldung(answer->body);
}

int accessStatus(const std::string &user, const std::string &password,
                 httplib::Headers *headers = nullptr)
{
    const auto answer
        = rawClient(user, password)->Get("/programm/funktionen_html/test_zugriff.php");
    if (answer && headers)
        *headers = answer->headers;
    return answer ? answer->status : -1;
}

TEST(HardeningTest, WrongLoginsAreRefusedAtOnceForAWhileAndARightOneClearsItsAddressOnly)
{
    // Three guesses are checked; the fourth, straight after, is refused without a check and is
    // told when to come again.
    for (int attempt = 1; attempt <= 3; ++attempt)
        EXPECT_EQ(accessStatus("K10002", "falsch" + std::to_string(attempt)), 401);
    httplib::Headers headers;
    EXPECT_EQ(accessStatus("K10002", "falsch4", &headers), 429);
    const auto retryAfter = headers.find("Retry-After");
    ASSERT_NE(retryAfter, headers.end());
    EXPECT_EQ(retryAfter->second, "1");

    // After the wait the dealer gets in; his login clears the count of his address, not the one
    // of his number: the next guess at it is checked, and the one after it refused.
    std::this_thread::sleep_for(portal::LoginThrottle::kFirstDelay * 2);
    EXPECT_EQ(accessStatus("K10002", "Markise-2026"), 200);
    EXPECT_EQ(accessStatus("K10002", "falsch5"), 401);
    EXPECT_EQ(accessStatus("K10002", "falsch6"), 429);
}

// A burst of wrong logins at once neither holds workers nor costs a password check each: all
// but the few checked are refused at once, and the dealer at work is answered meanwhile.
TEST(HardeningTest, ABurstOfWrongLoginsIsRefusedWithoutChecksWhileTheDealerWorks)
{
    ASSERT_EQ(accessStatus("K10001", "Rollo-2026"), 200); // his login, checked and remembered
    constexpr int kBurst = 135;
    std::vector<int> statuses(kBurst);
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> guesses;
    for (int guess = 0; guess < kBurst; ++guess)
        guesses.emplace_back([&statuses, guess] {
            statuses[size_t(guess)] = accessStatus("K1" + std::to_string(20000 + guess % 5),
                                                   "geraten" + std::to_string(guess));
        });
    const int dealer = accessStatus("K10001", "Rollo-2026");
    for (std::thread &guess : guesses)
        guess.join();
    const auto lasted = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(dealer, 200);
    const auto checked = std::count(statuses.begin(), statuses.end(), 401);
    const auto refused = std::count(statuses.begin(), statuses.end(), 429);
    // On a loaded machine a few connections of the burst may not get through the listening
    // socket's short queue at all; every one that does is answered, and none lets a guess in.
    const auto unreached = std::count(statuses.begin(), statuses.end(), -1);
    EXPECT_EQ(checked + refused + unreached, kBurst);
    EXPECT_GT(refused, 0);
    // The free ones, one more whenever a wait ran out while the burst went on (on a loaded
    // machine it goes on longer), and one at the moment the burst ended. Each wait doubles the
    // one before, so a few seconds let only a few more through.
    using portal::LoginThrottle;
    int waitsRunOut = 0;
    std::chrono::steady_clock::duration waited {};
    for (auto wait = std::chrono::steady_clock::duration(LoginThrottle::kFirstDelay);
         waited + wait <= lasted; wait
         = std::min<std::chrono::steady_clock::duration>(wait * 2, LoginThrottle::kLongestDelay)) {
        waited += wait;
        ++waitsRunOut;
    }
    EXPECT_LE(checked, LoginThrottle::kFreeFailures + waitsRunOut + 1)
        << "the burst lasted "
        << std::chrono::duration_cast<std::chrono::milliseconds>(lasted).count() << " ms";
}

TEST(HardeningTest, AStopSignalDuringTheFirstStartEndsThePortal)
{
    // Still creating its demo data, not yet listening: the signal must not be lost.
    QTemporaryDir data;
    QProcess portal;
    portal.start(
        QStringLiteral(QUENDRA_PORTAL_EXECUTABLE),
        { QStringLiteral("--data"), data.path(), QStringLiteral("--port"), QStringLiteral("0") });
    ASSERT_TRUE(portal.waitForStarted());
    QByteArray said;
    while (!said.contains("Lege Demodaten") && portal.waitForReadyRead(30000))
        said += portal.readAllStandardOutput();
    ASSERT_TRUE(said.contains("Lege Demodaten")) << said.toStdString();
    portal.terminate();
    const bool ended = portal.waitForFinished(30000);
    if (!ended)
        portal.kill();
    EXPECT_TRUE(ended);
}

} // namespace
