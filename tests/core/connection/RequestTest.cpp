/*
 * Sends requests over HTTPS to a server running inside the test and checks what arrives there,
 * what comes back and what the dealer gets to see. A test registers its handlers, starts the
 * server, pins its certificate and then calls TDatenModul3, either with retries through
 * GetWithRetry and PostWithRetry or once through MainClient or DownloadClient. Handlers count the
 * requests in hits, and the scripted notice records when it was shown and hidden and can cancel
 * the wait. The last test needs no server and covers work queued in RequestActivity.
 */
#include "ScriptedPrompts.h"
#include "ScriptedRetryNotice.h"
#include "TestHttpsServer.h"
#include "UiWait.h"
#include "core/answers/Errors.h"
#include "core/common/ErrorDisplay.h"
#include "core/connection/DownloadProgress.h"
#include "core/connection/FormFields.h"
#include "core/connection/RequestActivity.h"
#include "core/connection/TDatenModul3.h"
#include "core/connection/TrustedCertificates.h"
#include "core/settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// The order of the members matters: server and settings live in folder, trusted uses settings, and
// modul uses trusted and notice. They are destroyed in reverse, so the temporary folder goes last.
class RequestTest : public ::testing::Test
{
protected:
    RequestTest()
        : server(folder.filePath(QStringLiteral("tls")).toStdString())
        , settings(folder.filePath(QStringLiteral("QuendraTellaro.ini")))
        , trusted(settings)
        , modul(trusted, notice)
    {
    }

    // The pin is stored under host and port, so the tests call this after server.start(). Without
    // it a request ends with UntrustedCertificateError.
    void trustServer() { trusted.trust(hostKey(), qs(server.fingerprint())); }
    QString hostKey() const
    {
        return TrustedCertificates::hostKey(QStringLiteral("127.0.0.1"), server.port());
    }
    // The base address ends with "/", so paths are normally given without one.
    QString url(const char *path) const { return qs(server.baseUrl()) + QString::fromLatin1(path); }

    QTemporaryDir folder;
    TestHttpsServer server;
    IniFile settings;
    TrustedCertificates trusted;
    ScriptedRetryNotice notice;
    TDatenModul3 modul;
    // Atomic because handlers count on the server's threads while the test reads on its own.
    std::atomic<int> hits { 0 };
};

TEST_F(RequestTest, PostSendsTheExactFormBodyHeadersAndPreemptiveCredentials)
{
    // Guards seen, which the handler writes on a server thread and the test reads afterwards.
    std::mutex mutex;
    httplib::Request seen;
    // The pattern takes one or more leading slashes, so the test does not depend on how many
    // arrive.
    server.server().Post(
        R"(/+programm/echo\.php)",
        [&](const httplib::Request &request, httplib::Response &response) {
            ++hits;
            std::lock_guard lock(mutex);
            seen = request;
            response.set_content(
                "<a><k><Fehler>0</Fehler><Name>M\xC3\xBCller \xE2\x82\xAC</Name></k></a>",
                "text/xml; charset=UTF-8");
        });
    server.start();
    trustServer();

    modul.setCredentials(QStringLiteral("K10001"), QStringLiteral("geheim \u00E4"));
    FormFields fields;
    fields.set(QStringLiteral("text"), QStringLiteral("Gr\u00E4 fin"));
    fields.set(QStringLiteral("zeichen"), QStringLiteral("*-._~"));
    // Must be missing from the body below, name included.
    fields.set(QStringLiteral("leer"), QString());
    fields.set(QStringLiteral("amp"), QStringLiteral("&"));
    fields.set(QStringLiteral("gleich"), QStringLiteral("="));
    fields.set(QStringLiteral("plus"), QStringLiteral("+"));
    // Webroot ends with "/" and the path starts with one: the URL is joined as text; Qt's HTTP
    // stack sends the leading "//" of the path as one "/", which reaches the same endpoint.
    const QString answer = modul.PostWithRetry(url("/programm/echo.php"), fields);

    // The bytes C3 BC and E2 82 AC of the answer have become one character each.
    EXPECT_EQ(answer,
              QStringLiteral("<a><k><Fehler>0</Fehler><Name>M\u00FCller \u20AC</Name></k></a>"));
    EXPECT_EQ(hits, 1); // no challenge round trip: the credentials went with the first request
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen.path, "/programm/echo.php");
    EXPECT_EQ(seen.body, "text=Gr%C3%A4+fin&zeichen=*-._%7E&amp=%26&gleich=%3D&plus=%2B");
    EXPECT_EQ(seen.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.get_header_value("Accept"),
              "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(seen.get_header_value("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    // The password is turned into UTF-8 before Base64: its last letter goes in as the two bytes C3
    // A4.
    EXPECT_EQ(seen.get_header_value("Authorization"),
              "Basic " + QByteArray("K10001:geheim \xC3\xA4").toBase64().toStdString());
    EXPECT_EQ(seen.version, "HTTP/1.1");
}

TEST_F(RequestTest, AnswersAreDecodedByTheirDeclaredCharset)
{
    server.server().Get("/latin1.php", [](const httplib::Request &, httplib::Response &response) {
        // The literal is split because "c" is a hex digit and would otherwise be read as part of
        // the escape.
        response.set_content("Olsbr\xFC"
                             "ck",
                             "text/plain; charset=ISO-8859-1");
    });
    server.server().Get("/plain.php", [](const httplib::Request &, httplib::Response &response) {
        // This answer names no charset and is read as UTF-8; the euro sign takes three bytes.
        response.set_content("Olsbr\xC3\xBC"
                             "ck \xE2\x82\xAC",
                             "text/plain");
    });
    server.start();
    trustServer();
    EXPECT_EQ(modul.GetWithRetry(url("latin1.php")), QStringLiteral("Olsbr\u00FCck"));
    EXPECT_EQ(modul.GetWithRetry(url("plain.php")), QStringLiteral("Olsbr\u00FCck \u20AC"));
}

// An answer over the cap would come as large again: refused at once, not asked for again.
TEST_F(RequestTest, AnAnswerOverTheCapIsRefusedWithoutAskingAgain)
{
    server.server().Get("/riesig.php", [&](const httplib::Request &, httplib::Response &response) {
        ++hits;
        // A kind the test server sends as it is, not compressed.
        response.set_chunked_content_provider(
            "application/octet-stream",
            [sent = qint64(0)](size_t, httplib::DataSink &sink) mutable {
                const std::string piece(1024 * 1024, 'x');
                if (sent > HttpClient::kMaxAnswerBytes)
                    return false; // the client hangs up long before
                sent += qint64(piece.size());
                return sink.write(piece.data(), piece.size());
            });
    });
    server.start();
    trustServer();
    notice.cancelWhenShown = true; // a retry would stop at its notice

    // Caught by hand instead of with EXPECT_THROW, because the wording is checked too. FAIL
    // reports the case in which nothing was thrown.
    try {
        modul.GetWithRetry(url("riesig.php"));
        FAIL() << "an answer beyond the cap was taken";
    } catch (const RequestError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("größer als 64 MB")))
            << error.message().toStdString();
    }
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(notice.timesShown, 0);
}

TEST_F(RequestTest, AServerThatFailsTwiceThenAnswersGivesTheAnswer)
{
    server.server().Get("/flaky.php", [&](const httplib::Request &, httplib::Response &response) {
        // Requests 1 and 2 get a 500, the third gets the answer, so three hits are expected.
        if (++hits <= 2) {
            response.status = 500;
            return;
        }
        response.set_content("OK", "text/plain");
    });
    server.start();
    trustServer();

    EXPECT_EQ(modul.GetWithRetry(url("flaky.php")), QStringLiteral("OK"));
    EXPECT_EQ(hits, 3);
    // The first failure brings up the notice, the second updates it, the answer closes it.
    EXPECT_EQ(notice.timesShown, 1);
    EXPECT_EQ(notice.timesHidden, 1);
    // One reason for each failure. The second already names the attempt to come, hence "Versuch 3"
    // after two failures.
    ASSERT_EQ(notice.reasons.size(), 2);
    EXPECT_TRUE(notice.reasons.first().contains(QStringLiteral("500")));
    EXPECT_TRUE(notice.reasons.last().contains(QStringLiteral("Versuch 3")));
}

TEST_F(RequestTest, CancellingTheRetryAbandonsTheActionWithAMessage)
{
    server.server().Post("/down.php", [&](const httplib::Request &, httplib::Response &response) {
        ++hits;
        response.status = 503;
    });
    server.start();
    trustServer();
    notice.cancelWhenShown = true;

    // runGuarded catches the cancellation and turns it into the one message checked below.
    // finished stays false because the exception leaves the action before its next statement.
    ScriptedPrompts prompts;
    bool finished = false;
    runGuarded(prompts, [&] {
        modul.PostWithRetry(url("down.php"),
                            FormFields { { QStringLiteral("id"), QStringLiteral("1") } });
        finished = true;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(hits, 1); // "Abbrechen" is offered from the first failure on
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral(
                  "Sie haben das Warten auf den Server abgebrochen. Die Aktion wurde nicht zu Ende "
                  "geführt."));
    EXPECT_EQ(notice.timesHidden, 1);
}

TEST_F(RequestTest, UntrustedCertificateIsRefusedAndAPinnedOneAccepted)
{
    server.server().Get("/test_zugriff.php",
                        [&](const httplib::Request &, httplib::Response &response) {
                            ++hits;
                            response.set_content("OK", "text/plain");
                        });
    server.start();

    try {
        modul.GetWithRetry(url("test_zugriff.php"));
        FAIL() << "an unknown self-signed certificate was accepted";
    } catch (const UntrustedCertificateError &error) {
        EXPECT_EQ(error.fingerprint(), qs(server.fingerprint()));
        EXPECT_EQ(error.hostKey(), hostKey());
        EXPECT_TRUE(error.message().contains(qs(server.fingerprint())));
    }
    // The connection is refused at the certificate, before a request, and with it any credentials,
    // is sent.
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(notice.timesShown, 0); // a trust question, not a connection to retry

    // A pin for another certificate does not open the door either.
    trusted.trust(hostKey(), QStringLiteral("00:11:22"));
    // MainClient makes a single attempt, without the retries of GetWithRetry; the certificate
    // check is the same.
    EXPECT_THROW(modul.MainClient().getText(url("test_zugriff.php")), UntrustedCertificateError);

    // Replaces the wrong pin, as both are stored under the same host key.
    trustServer();
    EXPECT_EQ(modul.MainClient().getText(url("test_zugriff.php")), QStringLiteral("OK"));
    // Read through a second IniFile on the same path, to show that the pin went into the settings
    // file and not just into memory.
    EXPECT_EQ(IniFile(settings.path()).read(UserSettings::trustedCertificate(hostKey())),
              qs(server.fingerprint()));
}

TEST_F(RequestTest, SingleRequestsReportTheirFailure)
{
    // One address serves both outcomes: 401 as long as no credentials are set, the answer once
    // they are.
    server.server().Get("/secret.php",
                        [](const httplib::Request &request, httplib::Response &response) {
                            if (request.get_header_value("Authorization").empty())
                                response.status = 401;
                            else
                                response.set_content("geheim", "text/plain");
                        });
    server.server().Get("/gesperrt.php", [](const httplib::Request &, httplib::Response &response) {
        response.status = 429;
        response.set_header("Retry-After", "3");
    });
    server.start();
    trustServer();

    try {
        modul.MainClient().getText(url("secret.php"));
        FAIL() << "a 401 answer counted as success";
    } catch (const RequestError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("401")))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("secret.php")));
    }
    // No handler is registered for this path, so the server answers 404.
    EXPECT_THROW(modul.MainClient().getText(url("fehlt.php")), RequestError);

    // Too many wrong logins: the dealer reads how long the portal wants him to wait.
    try {
        modul.MainClient().getText(url("gesperrt.php"));
        FAIL() << "a 429 answer counted as success";
    } catch (const RequestError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("in 3 Sekunden angenommen")))
            << error.message().toStdString();
    }

    // Credentials never travel unencrypted to another machine.
    modul.setCredentials(QStringLiteral("K1"), QStringLiteral("pw"));
    EXPECT_THROW(modul.MainClient().getText(QStringLiteral("http://portal.example/x.php")),
                 RequestError);
    // The same client may send them here: the connection is encrypted and the certificate pinned.
    // What was a 401 before now succeeds.
    EXPECT_EQ(modul.MainClient().getText(url("secret.php")), QStringLiteral("geheim"));
}

// Keeps the calls in the order they came. The positions are running totals, not the size of each
// piece, which is why the last one has to equal the size of the file.
class RecordingProgress : public DownloadProgress
{
public:
    void downloadBegins(qint64 expectedBytes) override { begins.push_back(expectedBytes); }
    void downloadAdvances(qint64 receivedBytes) override { positions.push_back(receivedBytes); }
    void downloadEnds() override { ++ends; }

    std::vector<qint64> begins;
    std::vector<qint64> positions;
    int ends = 0;
};

TEST_F(RequestTest, DownloadClientReportsProgress)
{
    const std::string payload(300000, 'x');
    server.server().Get("/katalog.pdf", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(payload, "application/pdf");
    });
    server.start();
    trustServer();

    RecordingProgress progress;
    // The client is handed a pointer, so progress has to live until the download is over.
    modul.DownloadClient().setProgress(&progress);
    const QByteArray bytes = modul.DownloadClient().getBytes(url("katalog.pdf"));
    EXPECT_EQ(bytes.size(), qsizetype(payload.size()));
    // One beginning with the full size, one end, and positions that never go back: a progress bar
    // can rely on that. How many positions come in between depends on how the data arrives and is
    // not checked.
    ASSERT_EQ(progress.begins.size(), 1u);
    EXPECT_EQ(progress.begins[0], qint64(payload.size()));
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.back(), qint64(payload.size()));
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_EQ(progress.ends, 1);
}

TEST_F(RequestTest, ARequestInsideAnotherOnesWaitLeavesItsNoticeUp)
{
    server.server().Get("/down.php", [&](const httplib::Request &, httplib::Response &response) {
        ++hits;
        response.status = 503;
    });
    // Counted apart from hits, so that requests to the failing address cannot blur whether the
    // third request went out.
    std::atomic<int> okHits { 0 };
    server.server().Get("/ok.php", [&](const httplib::Request &, httplib::Response &response) {
        ++okHits;
        response.set_content("OK", "text/plain");
    });
    server.start();
    trustServer();

    // While the outer request waits, something starts a second one that succeeds; once the
    // dealer gave up, a third is not even sent.
    QString inner;
    // Both flags start at the value that fails the test, in case the callback never runs.
    bool shownAfterInner = false;
    bool sentAfterCancel = true;
    // Runs while the outer request waits after its first failure. The state of the notice is read
    // before the cancellation, so that it shows the effect of the inner request alone.
    notice.whenShown = [&] {
        inner = modul.GetWithRetry(url("ok.php"));
        shownAfterInner = notice.isShown();
        notice.requestCancel();
        const int before = okHits.load();
        // Checked inside the callback so that this exception ends here and the outer request can
        // throw its own.
        EXPECT_THROW(modul.GetWithRetry(url("ok.php")), ActionCancelled);
        sentAfterCancel = okHits > before;
    };
    // The cancellation made in the callback ends the outer wait, too.
    EXPECT_THROW(modul.GetWithRetry(url("down.php")), ActionCancelled);
    EXPECT_EQ(inner, QStringLiteral("OK"));
    EXPECT_FALSE(sentAfterCancel);
    // The inner request neither hid the outer one's notice nor lost its "Abbrechen".
    EXPECT_TRUE(shownAfterInner);
    // Hidden once, by the outer request that brought it up.
    EXPECT_EQ(notice.timesHidden, 1);
    EXPECT_FALSE(notice.isShown());
}

TEST_F(RequestTest, ASlowAnswerOffersAbbrechenAndATimeOutSaysSo)
{
    server.server().Get("/slow.php", [](const httplib::Request &, httplib::Response &response) {
        // Long enough for the 200 ms of the notice and the 400 ms of the time-out below to pass
        // first.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        response.set_content("fertig", "text/plain");
    });
    server.start();
    trustServer();

    // A slow answer brings up the notice before any attempt failed; the answer closes it.
    modul.setSlowAnswerMs(200);
    EXPECT_EQ(modul.GetWithRetry(url("slow.php")), QStringLiteral("fertig"));
    ASSERT_EQ(notice.timesShown, 1);
    EXPECT_TRUE(notice.reasons.first().contains(QStringLiteral("slow.php")));
    EXPECT_EQ(notice.timesHidden, 1);

    // The dealer gives up a single request that keeps him waiting.
    notice.cancelWhenShown = true;
    // A request without retries can be cancelled as well: the notice comes after 200 ms and the
    // request ends without waiting for the answer.
    EXPECT_THROW(modul.MainClient().getText(url("slow.php")), ActionCancelled);

    // When the dealer keeps waiting, the time-out ends it, and the message says what happened.
    notice.cancelWhenShown = false;
    // Moves the notice far beyond the time-out, so that the time-out alone can end this request.
    modul.setSlowAnswerMs(60000);
    modul.MainClient().setTimeout(400);
    try {
        modul.MainClient().getText(url("slow.php"));
        FAIL() << "a time-out counted as success";
    } catch (const RequestError &error) {
        // 400 ms is shown in seconds with a decimal comma.
        EXPECT_TRUE(error.message().contains(QStringLiteral("nicht innerhalb von 0,4 Sekunden")))
            << error.message().toStdString();
        // Qt reports a request stopped this way as cancelled; the dealer, who cancelled nothing,
        // must not read that.
        EXPECT_FALSE(error.message().contains(QStringLiteral("canceled")));
    }
}

TEST_F(RequestTest, AnAnswerThatKeepsFlowingIsNoSlowAnswer)
{
    // Ten pieces, one every 150 ms: the whole answer takes longer than the notice waits, but
    // the server never falls silent for that long.
    server.server().Get("/strom.pdf", [](const httplib::Request &, httplib::Response &response) {
        response.set_chunked_content_provider(
            "application/pdf", [](size_t offset, httplib::DataSink &sink) {
                // offset is the number of bytes sent so far. After ten pieces of 1000 bytes it
                // reaches 10000 and the answer is closed.
                if (offset >= 10 * 1000) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                const std::string piece(1000, 'x');
                return sink.write(piece.data(), piece.size());
            });
    });
    server.start();
    trustServer();
    // Lies between the 150 ms from piece to piece and the roughly 1500 ms of the whole answer. The
    // wait therefore has to start afresh with each piece; measured from the request, it would
    // bring up the notice.
    modul.setSlowAnswerMs(400);
    EXPECT_EQ(modul.MainClient().getBytes(url("strom.pdf")).size(), 10 * 1000);
    EXPECT_EQ(notice.timesShown, 0);
}

TEST_F(RequestTest, AnswersAndDownloadsAreCappedAndAFileIsReplacedOnlyWhole)
{
    server.server().Get("/gross.php", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(std::string(5000, 'x'), "text/plain");
    });
    server.server().Get("/katalog.pdf", [](const httplib::Request &, httplib::Response &response) {
        response.set_content("%PDF-1.4 neu", "application/pdf");
    });
    server.server().Get("/fehlerseite.pdf",
                        [](const httplib::Request &, httplib::Response &response) {
                            response.set_content("<html>Fehler</html>", "text/html");
                        });
    server.start();
    trustServer();

    try {
        // The cap is given for this one call; the answer has 5000 bytes.
        modul.MainClient().getBytes(url("gross.php"), 4096);
        FAIL() << "an answer beyond the cap was taken";
    } catch (const RequestError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("größer als")))
            << error.message().toStdString();
    }

    const QString file = folder.filePath(QStringLiteral("katalog.pdf"));
    {
        // The block closes the file before a download may replace it.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF-1.4 alt");
    }
    // Looks at the beginning of the data to tell a PDF from an error page sent with status 200.
    const auto isPdf = [](const QByteArray &head) { return head.startsWith("%PDF-"); };
    const auto content = [&] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    // Three ways to fail with the old file in place: a 404, an HTML page that isPdf turns down,
    // and a real PDF of 12 bytes against a limit of 4.
    EXPECT_THROW(modul.MainClient().download(url("fehlt.pdf"), file, 1 << 20, isPdf), RequestError);
    EXPECT_THROW(modul.MainClient().download(url("fehlerseite.pdf"), file, 1 << 20, isPdf),
                 RequestError);
    EXPECT_THROW(modul.MainClient().download(url("katalog.pdf"), file, 4, isPdf), RequestError);
    EXPECT_EQ(content(), QByteArray("%PDF-1.4 alt"));
    // The same address with enough room succeeds, which shows that only the limit stood in the way
    // before.
    modul.MainClient().download(url("katalog.pdf"), file, 1 << 20, isPdf);
    EXPECT_EQ(content(), QByteArray("%PDF-1.4 neu"));
    // Nothing of a failed download is left beside the file.
    EXPECT_EQ(QDir(folder.path()).entryList({ QStringLiteral("katalog.pdf*") }, QDir::Files),
              QStringList { QStringLiteral("katalog.pdf") });
}

} // namespace

namespace {

// Work queued during a request runs a piece at a time once it is over, the event loop turning
// in between, so that what the dealer does meanwhile is not held back until all is done.
TEST(RequestActivityTest, QueuedWorkRunsAPieceAtATime)
{
    // Declared first so that it outlives the flags' use: the queued work and the timer are both
    // tied to it.
    QObject context;
    bool secondRan = false;
    bool loopTurnedBetween = false;
    {
        // Counts as a running request until the block ends, so both pieces are still waiting when
        // the second one is queued.
        RequestActivity::Scope busy;
        RequestActivity::instance().runWhenIdle(&context, [&] {
            // A timer of 0 ms fires only when the event loop turns. If the second piece ran
            // straight after the first, secondRan would already be true by then and the flag would
            // stay false.
            QTimer::singleShot(0, &context, [&] { loopTurnedBetween = !secondRan; });
        });
        RequestActivity::instance().runWhenIdle(&context, [&] { secondRan = true; });
    }
    // Waits up to two seconds for the second piece; by then the timer of the first must have
    // fired.
    ASSERT_TRUE(waitUntil([&] { return secondRan; }, 2000));
    EXPECT_TRUE(loopTurnedBetween);
}

} // namespace
