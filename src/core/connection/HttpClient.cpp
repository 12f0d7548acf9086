/*
 * Sends web requests and holds each caller until its answer has ended, while a local event loop
 * keeps sockets, timers and the slow-answer notice running. A request is checked and equipped in
 * buildRequest, handed to the network manager, watched by a ReplyTransfer and returned as an
 * HttpAttempt that says how it ended. The get and post calls report transfer failures in that
 * attempt, while getBytes, getText and download turn them into exceptions through
 * throwAttemptError. Login and proxy are held by the client, so they must be set before the
 * requests that need them.
 */
#include "core/connection/HttpClient.h"

#include "core/answers/Errors.h"
#include "core/answers/Windows1252.h"
#include "core/common/Log.h"
#include "core/connection/DownloadProgress.h"
#include "core/connection/RequestActivity.h"
#include "core/connection/RequestFailure.h"
#include "core/connection/RetryNotice.h"
#include "core/connection/TrustedCertificates.h"
#include "core/settings/AtomicFile.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QIODevice>
#include <QLocale>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>
#include <cstring>
#include <map>
#include <optional>

namespace {

const QByteArray kAccept
    = QByteArrayLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
// The first bytes of a downloaded file kept for checking what kind of file arrived.
constexpr qsizetype kHeadBytes = 64;
const QByteArray kUserAgent = QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)");

bool isLoopback(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// "20" or "0,4", as the dealer reads seconds.
QString seconds(int milliseconds)
{
    return QLocale(QLocale::German).toString(milliseconds / 1000.0);
}

// Why the transfer brought no answer, for the dealer.
QString failureText(QNetworkReply *reply, const QString &address)
{
    RequestFailure failure;
    failure.address = address;
    // Becomes 0 when the transfer ended before a status line arrived, because the attribute is
    // then unset.
    failure.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    failure.networkError = reply->error();
    failure.technical = reply->errorString();
    failure.retryAfter = QString::fromLatin1(reply->rawHeader("Retry-After").trimmed());
    return failure.text();
}

// A request body that can be read only once. Qt's network layer sends a request again when its
// connection dropped before the answer began; a body it cannot read again makes it fail the
// request instead (ContentReSendError).
class OneTimeBody : public QIODevice
{
public:
    explicit OneTimeBody(QByteArray data)
        : m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }
    // A sequential device cannot be rewound, and the failing reset() says the same, so Qt has no
    // way to read the body from its start again.
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override
    {
        // QIODevice may already hold bytes in its own read buffer; these are still unread for the
        // caller and have to be counted too.
        return m_data.size() - m_read + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Limited to what is left, so the copy stays inside m_data; once everything was read the
        // count is 0.
        const qint64 count = qMin(maxSize, m_data.size() - m_read);
        std::memcpy(data, m_data.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

} // namespace

HttpClient::HttpClient(TrustedCertificates &trusted, QObject *parent)
    : QObject(parent)
    , m_trusted(trusted)
{
    // Connections are direct until setProxy names a host.
    m_manager.setProxy(QNetworkProxy::NoProxy);
    // A redirect to another scheme, host or port fails the reply instead of being followed, so the
    // Authorization header stays with the server it was meant for.
    m_manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

// Builds the Basic header value once for all later requests: user "a" with password "b" gives
// "Basic YTpi". The pair is encoded as UTF-8 before base64, so umlauts are kept.
void HttpClient::setCredentials(const QString &user, const QString &password)
{
    if (user.isEmpty() && password.isEmpty())
        m_authorization.clear(); // no login: requests go without credentials
    else
        m_authorization = "Basic " + (user + u':' + password).toUtf8().toBase64();
}

// An empty host goes back to direct connections. The port is narrowed to 16 bits, so it has to lie
// between 0 and 65535.
void HttpClient::setProxy(const QString &host, int port)
{
    if (host.isEmpty())
        m_manager.setProxy(QNetworkProxy::NoProxy);
    else
        m_manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port)));
}

// Drops the connections the manager keeps open for reuse; the next request has to connect anew.
void HttpClient::disconnectFromHost()
{
    m_manager.clearConnectionCache();
}

// Without a notice nobody can cancel, so the answer is then false.
bool HttpClient::givenUp() const
{
    return m_notice && m_notice->isCancelled();
}

// Throws RequestError before anything is sent when the address has no host, is malformed or is
// neither http nor https. Callers of get and post therefore have to expect this exception besides
// a failed attempt.
QNetworkRequest HttpClient::buildRequest(const QString &urlText) const
{
    // Tolerant: blanks and other characters of server file names are percent-encoded.
    const QUrl url(urlText, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty())
        throw RequestError(QStringLiteral("Die Adresse „%1“ ist ungültig.").arg(urlText));
    // Basic credentials are readable by anyone on the way, so with a login set plain http is
    // accepted for the own machine only. Without a login, http is allowed for any host.
    if (!m_authorization.isEmpty() && scheme != u"https" && !isLoopback(url.host())) {
        throw RequestError(
            QStringLiteral("Die Zugangsdaten werden nicht unverschlüsselt an „%1“ gesendet; die "
                           "Adresse des Servers muss mit https beginnen. Bitte wenden Sie sich an "
                           "Ihren Großhändler.")
                .arg(url.host()));
    }

    QNetworkRequest request(url);
    request.setRawHeader("Accept", kAccept);
    request.setRawHeader("User-Agent", kUserAgent);
    if (!m_authorization.isEmpty())
        request.setRawHeader("Authorization", m_authorization);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Qt aborts the reply when no bytes move for this long. That shows up as
    // OperationCanceledError, the same code as an abort of our own, and ReplyTransfer::finish
    // tells the two apart.
    request.setTransferTimeout(m_timeoutMs);

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // A certificate that fails verification raises sslErrors, where ReplyTransfer looks it up
    // among the pinned ones.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    return request;
}

// True only when the server cannot have received the request, so that repeating it cannot carry
// out an action twice. Every doubtful case answers false.
bool HttpAttempt::neverSent() const
{
    if (!started)
        return true;
    // Outweighs the error code: once the request was written, the server may have acted on it
    // whatever failed afterwards.
    if (requestWritten)
        return false;
    // These errors arise while looking up the host, connecting, passing the proxy or negotiating
    // TLS, all before the request itself is written. A time-out or a dropped connection proves
    // nothing and falls to the default.
    switch (networkError) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return true;
    default:
        return false;
    }
}

HttpAttempt HttpClient::get(const QString &url, qint64 maxBytes, BeyondCap beyondCap)
{
    if (givenUp())
        return HttpAttempt::cancelled();
    return perform(m_manager.get(buildRequest(url)), maxBytes, nullptr, beyondCap);
}

HttpAttempt HttpClient::getUncompressed(const QString &url)
{
    if (givenUp())
        return HttpAttempt::cancelled();
    QNetworkRequest request = buildRequest(url);
    // Setting this header by hand also switches off Qt's own decompression, so the body holds the
    // bytes as they were transferred and can be compared with the declared length.
    request.setRawHeader("Accept-Encoding", "identity");
    return perform(m_manager.get(request), kMaxAnswerBytes);
}

HttpAttempt HttpClient::post(const QString &url, const QByteArray &formBody)
{
    return post(url, formBody, Resend::Allowed);
}

// For requests that must not reach the server twice: should the connection drop before the answer
// begins, the attempt fails instead of being repeated by Qt.
HttpAttempt HttpClient::postOnce(const QString &url, const QByteArray &formBody)
{
    return post(url, formBody, Resend::Never);
}

HttpAttempt HttpClient::post(const QString &url, const QByteArray &formBody, Resend resend)
{
    if (givenUp())
        return HttpAttempt::cancelled();
    QNetworkRequest request = buildRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Qt can read a byte array again from its start, which leaves it free to repeat the request on
    // a fresh connection.
    if (resend == Resend::Allowed)
        return perform(m_manager.post(request, formBody), kMaxAnswerBytes);
    // A sequential body does not tell its total size, so the length is stated here. The next
    // attribute keeps Qt from buffering the body, since a buffered copy could be sent again and
    // OneTimeBody would lose its purpose.
    request.setHeader(QNetworkRequest::ContentLengthHeader, formBody.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *body = new OneTimeBody(formBody);
    QNetworkReply *reply = m_manager.post(request, body);
    body->setParent(reply); // goes when the reply goes
    return perform(reply, kMaxAnswerBytes);
}

namespace {

// One reply on its way: its body collected under the cap (or, with a sink, written there), its
// certificate taken when the dealer pinned it, and at its end the attempt it was. Its handlers
// refer to it: it must stay where it is until it is destroyed, and then none of them runs again.
class ReplyTransfer
{
public:
    // Takes over the reply, which the destructor aborts if necessary and deletes. The sink stays
    // the caller's and has to outlive the transfer.
    ReplyTransfer(QNetworkReply *reply, TrustedCertificates &trusted, qint64 maxBytes,
                  QIODevice *sink, HttpClient::BeyondCap beyondCap)
        : m_reply(reply)
        , m_maxBytes(maxBytes)
        , m_sink(sink)
        , m_beyondCap(beyondCap)
        , m_address(reply->url().toDisplayString())
    {
        m_attempt.started = true;
        const QString hostKey
            = TrustedCertificates::hostKey(reply->url().host(), reply->url().port(443));
        // Raised only for certificates that fail the normal verification, so the pinned ones are
        // not consulted for a valid chain. Errors have to be ignored within this handler;
        // otherwise the handshake fails, and finish recognises the cause by the fingerprint stored
        // here.
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [this, &trusted, hostKey](const QList<QSslError> &errors) {
                             const QSslCertificate peer
                                 = m_reply->sslConfiguration().peerCertificate();
                             if (trusted.isTrusted(hostKey, peer)) {
                                 m_reply->ignoreSslErrors(errors);
                                 return;
                             }
                             m_attempt.hostKey = hostKey;
                             m_attempt.fingerprint = TrustedCertificates::fingerprint(peer);
                         });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { takeArrived(); });
        // HttpAttempt::neverSent relies on this mark.
        QObject::connect(reply, &QNetworkReply::requestSent, reply,
                         [this] { m_attempt.requestWritten = true; });
    }
    ~ReplyTransfer()
    {
        // Has to come before abort(), which emits finished and would otherwise run handlers that
        // refer to objects about to go.
        m_reply->disconnect();
        if (!m_reply->isFinished())
            m_reply->abort();
        // Deleted later, because the transfer may be destroyed from within a signal of this very
        // reply, as postSideBySide does.
        m_reply->deleteLater();
    }
    ReplyTransfer(const ReplyTransfer &) = delete;
    ReplyTransfer &operator=(const ReplyTransfer &) = delete;

    QNetworkReply *reply() const { return m_reply; }
    const QString &address() const { return m_address; }

    // The dealer gave up waiting for it.
    void cancel()
    {
        // Set before the abort, whose signals may lead straight to finish, which reads the reason.
        m_stop = Stop::Cancelled;
        m_reply->abort();
    }

    // The attempt as it ended; cancelled when the dealer gave up meanwhile. timeoutMs names the
    // transfer time-out that may have ended it.
    HttpAttempt finish(bool cancelled, int timeoutMs)
    {
        // Fetches what arrived since the last readyRead, so the end of the body is not lost.
        takeArrived();
        HttpAttempt &attempt = m_attempt;
        attempt.networkError = m_reply->error();
        // An error page cut at the cap is an error all the same.
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The order of these branches matters. Every abort of our own leaves the same network
        // error, so the recorded reason is asked first, and giving up wins even over an answer
        // that arrived completely.
        if (cancelled || m_stop == Stop::Cancelled) {
            attempt.outcome = HttpAttempt::Outcome::Cancelled;
        } else if (m_stop == Stop::TooLarge) {
            attempt.outcome = HttpAttempt::Outcome::TooLarge;
            attempt.errorText
                = QStringLiteral("Die Antwort von %1 ist größer als %2 MB und wird nicht "
                                 "angenommen.")
                      .arg(m_address)
                      .arg(m_maxBytes / (1024 * 1024));
        } else if (m_stop == Stop::WriteFailed) {
            attempt.errorText
                = QStringLiteral("Die Antwort von %1 konnte nicht gespeichert werden: %2")
                      .arg(m_address, m_sink->errorString());
        } else if (m_reply->error() == QNetworkReply::NoError
                   || (m_stop == Stop::Cut && status < 400)) {
            // Also reached after a cut, where the network error comes from our own abort and only
            // the status counts: a cut page with status 200 succeeds, one with 404 goes on to the
            // last branch.
            attempt.outcome = HttpAttempt::Outcome::Success;
            attempt.contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
            // Left unset for a cut body, whose size could not match the length the server
            // declared.
            if (const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
                length.isValid() && !attempt.cut)
                attempt.declaredLength = length.toLongLong();
        } else if (!attempt.fingerprint.isEmpty()) {
            attempt.outcome = HttpAttempt::Outcome::UntrustedCertificate;
            attempt.errorText
                = QStringLiteral("Das Zertifikat des Servers %1 ist nicht vertrauenswürdig "
                                 "(SHA-256-Fingerabdruck %2).")
                      .arg(attempt.hostKey, attempt.fingerprint);
        } else if (m_reply->error() == QNetworkReply::OperationCanceledError
                   && m_stop != Stop::Cut) {
            // Nobody here aborted it: the transfer time-out did.
            RequestFailure failure;
            failure.address = m_address;
            failure.timedOutAfter = seconds(timeoutMs);
            attempt.errorText = failure.text();
        } else {
            // Recorded on this branch for the callers that react to a particular status, such as
            // postSideBySide to 429 and 503.
            attempt.httpStatus = status;
            attempt.errorText = failureText(m_reply, m_address);
        }
        // Keeps an error page or a partial body from being taken for an answer.
        if (!attempt.succeeded())
            attempt.body.clear();
        return attempt;
    }

private:
    // The body goes to the sink or into memory as it arrives, never beyond the cap.
    void takeArrived()
    {
        if (!m_reply->isOpen())
            return; // aborted
        const QByteArray chunk = m_reply->readAll();
        // Bytes that still come in after a stop are read and dropped, so the first overrun or
        // write failure stays the recorded one.
        if (chunk.isEmpty() || m_stop != Stop::None)
            return;
        HttpAttempt &attempt = m_attempt;
        // Counted apart from the body, which with a sink holds only the first bytes.
        m_received += chunk.size();
        // A body of exactly m_maxBytes is accepted. With a cap of 100, 80 bytes held and a chunk
        // of 50, the count is 130 and 20 more bytes are kept. With a sink nothing is cut; the
        // overrun is refused as too large.
        if (m_received > m_maxBytes && m_beyondCap == HttpClient::BeyondCap::Cut && !m_sink) {
            attempt.body += chunk.left(m_maxBytes - attempt.body.size());
            attempt.cut = true;
            m_stop = Stop::Cut;
            m_reply->abort();
        } else if (m_received > m_maxBytes) {
            m_stop = Stop::TooLarge;
            m_reply->abort();
        } else if (!m_sink || attempt.body.size() < kHeadBytes) {
            // With a sink only the first bytes stay, for the caller to check the file's kind.
            attempt.body += m_sink ? chunk.left(kHeadBytes - attempt.body.size()) : chunk;
        }
        // Comes after the cap check, so a chunk that exceeds the cap is never written. A short
        // write counts as a failure.
        if (m_sink && m_stop == Stop::None && m_sink->write(chunk) != chunk.size()) {
            m_stop = Stop::WriteFailed;
            m_reply->abort();
        }
    }

    // Why this side aborted the reply. None together with OperationCanceledError means the
    // transfer time-out.
    enum class Stop { None, Cancelled, TooLarge, Cut, WriteFailed };

    QNetworkReply *m_reply;
    qint64 m_maxBytes;
    QIODevice *m_sink;
    HttpClient::BeyondCap m_beyondCap;
    QString m_address;
    HttpAttempt m_attempt;
    Stop m_stop = Stop::None;
    qint64 m_received = 0;
};

} // namespace

QString HttpClient::slowAnswerText(const QString &address) const
{
    return QStringLiteral("Die Anfrage an %1 wartet seit %2 Sekunden auf den Server.")
        .arg(address, seconds(m_slowAnswerMs));
}

// Checks the condition before each run, so a reply that has already ended does not block. The loop
// also quits when the notice appears, and the next round then starts with input allowed.
void HttpClient::waitFor(QEventLoop &loop, const std::function<bool()> &done) const
{
    while (!done()) {
        // Held-back clicks and keys reach their windows after the answer; while the notice is
        // up, only the notice itself takes input (it is modal).
        const bool noticeShown = m_notice && m_notice->isShown();
        loop.exec(noticeShown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
}

// Timers and other events are handled during the wait, so program state may change before this
// returns.
HttpAttempt HttpClient::perform(QNetworkReply *reply, qint64 maxBytes, QIODevice *sink,
                                BeyondCap beyondCap)
{
    RequestActivity::Scope busy;
    std::optional<RetryNotice::Wait> wait;
    if (m_notice)
        wait.emplace(*m_notice);
    ReplyTransfer transfer(reply, m_trusted, maxBytes, sink, beyondCap);

    // Counts from the last bytes that arrived: a long download that flows is no slow answer.
    QTimer slowAnswer;
    slowAnswer.setSingleShot(true);
    // Restarts the timer only while it runs; once it has fired, or when it was never started,
    // arriving bytes leave it off.
    connect(reply, &QNetworkReply::readyRead, &slowAnswer, [&] {
        if (slowAnswer.isActive())
            slowAnswer.start();
    });
    bool progressBegun = false;
    if (m_progress) {
        connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 done, qint64 total) {
            if (!progressBegun) {
                progressBegun = true;
                // Qt reports a total of -1 when the length is unknown, which is passed on as 0.
                m_progress->downloadBegins(qMax<qint64>(total, 0));
            }
            m_progress->downloadAdvances(done);
        });
    }

    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (m_notice) {
        // Aborting makes the reply emit finished, and that ends the loop.
        connect(m_notice, &RetryNotice::cancelRequested, reply, [&] { transfer.cancel(); });
        connect(&slowAnswer, &QTimer::timeout, &loop, [&] {
            m_notice->show(slowAnswerText(transfer.address()));
            loop.quit(); // to wait on with the notice taking input
        });
        // A notice still up from an earlier wait needs no timer.
        if (!m_notice->isShown())
            slowAnswer.start(m_slowAnswerMs);
    }
    waitFor(loop, [&] { return reply->isFinished() || givenUp(); });
    // Reported only after a begin, so the two calls come in pairs.
    if (m_progress && progressBegun)
        m_progress->downloadEnds();
    // The reply outlives this call until its deferred deletion, so the connection that refers to
    // the local transfer is cut here.
    if (m_notice)
        disconnect(m_notice, nullptr, reply, nullptr);
    return transfer.finish(givenUp(), m_timeoutMs);
}

// Posts every body to one address, at most parallel at a time, which has to be at least 1. ended
// is called once per body, in the order in which the answers come; the index says which body it
// was. A refused body is reported as failed and not sent again here. Returns the parallelism in
// force at the end, 1 after a refusal.
int HttpClient::postSideBySide(const QString &url, const QList<QByteArray> &bodies, int parallel,
                               const std::function<void(qsizetype, const HttpAttempt &)> &ended)
{
    RequestActivity::Scope busy;
    std::optional<RetryNotice::Wait> wait;
    if (m_notice)
        wait.emplace(*m_notice);
    QNetworkRequest request = buildRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));

    // The transfers under way by the index of their body; the slow-answer notice counts from
    // the last answer that came.
    std::map<qsizetype, std::unique_ptr<ReplyTransfer>> underWay;
    qsizetype next = 0;
    QEventLoop loop;
    QTimer slowAnswer;
    slowAnswer.setSingleShot(true);
    // Declared ahead of startMore because the two call each other; it is assigned before the first
    // request goes out.
    std::function<void(qsizetype)> finished;
    const auto startMore = [&] {
        // With five bodies and parallel 3, bodies 0 to 2 start at once, and each answer makes room
        // for the next.
        while (qsizetype(underWay.size()) < parallel && next < bodies.size() && !givenUp()) {
            const qsizetype index = next++;
            QNetworkReply *reply = m_manager.post(request, bodies[index]);
            // Held by pointer, since its handlers keep its address and it must not move.
            underWay[index] = std::make_unique<ReplyTransfer>(reply, m_trusted, kMaxAnswerBytes,
                                                              nullptr, BeyondCap::Refuse);
            connect(reply, &QNetworkReply::finished, &loop,
                    [&finished, index] { finished(index); });
        }
    };
    finished = [&](qsizetype index) {
        // A copy, because the next line destroys the transfer that holds the original.
        const HttpAttempt attempt = underWay.at(index)->finish(false, m_timeoutMs);
        underWay.erase(index);
        if (!attempt.succeeded() && parallel > 1
            && (attempt.httpStatus == 429 || attempt.httpStatus == 503)) {
            // The portal takes no more than one at a time from us: the rest wait their turn.
            qCWarning(lcConnection).noquote()
                << QStringLiteral("the portal refused requests side by side (HTTP %1); the rest "
                                  "go one at a time")
                       .arg(attempt.httpStatus);
            // Requests already under way run on; with three left, the next body starts only when
            // all three have ended.
            parallel = 1;
        }
        ended(index, attempt);
        if (slowAnswer.isActive())
            slowAnswer.start();
        startMore();
        // Asked after startMore, so an empty map means that no body is left to send or the dealer
        // gave up.
        if (underWay.empty())
            loop.quit();
    };
    if (m_notice) {
        // Only wakes the loop; the transfers are ended as cancelled after it.
        connect(m_notice, &RetryNotice::cancelRequested, &loop, &QEventLoop::quit);
        connect(&slowAnswer, &QTimer::timeout, &loop, [&] {
            if (!underWay.empty())
                m_notice->show(slowAnswerText(underWay.begin()->second->address()));
            loop.quit();
        });
        if (!m_notice->isShown())
            slowAnswer.start(m_slowAnswerMs);
    }
    startMore();
    waitFor(loop, [&] { return underWay.empty() || givenUp(); });
    if (m_notice)
        disconnect(m_notice, nullptr, &loop, nullptr);
    // Given up: what is under way and what was not sent end as cancelled, in their order.
    for (auto &[index, transfer] : underWay)
        ended(index, transfer->finish(true, m_timeoutMs));
    // Destroying the transfers aborts the replies that are still running.
    underWay.clear();
    // Does nothing after a normal end, when next has reached the size of the list.
    for (; next < bodies.size(); ++next)
        ended(next, HttpAttempt::cancelled());
    return parallel;
}

QByteArray HttpClient::getBytes(const QString &url, qint64 maxBytes)
{
    HttpAttempt attempt = get(url, maxBytes);
    if (!attempt.succeeded())
        throwAttemptError(attempt);
    return attempt.body;
}

QString HttpClient::getText(const QString &url)
{
    return textOf(get(url));
}

// Throws for an attempt that did not succeed, so an error never comes back as text.
QString HttpClient::textOf(const HttpAttempt &attempt)
{
    if (!attempt.succeeded())
        throwAttemptError(attempt);
    return decodeBody(attempt.body, attempt.contentType);
}

// Writes through a QSaveFile, so an existing file stays as it was until the transfer and the check
// of its head have both succeeded. A file larger than maxBytes is refused.
void HttpClient::download(const QString &url, const QString &file, qint64 maxBytes,
                          const std::function<bool(const QByteArray &head)> &checkHead)
{
    if (givenUp())
        throwAttemptError(HttpAttempt::cancelled());
    const QNetworkRequest request = buildRequest(url);
    QSaveFile out(file);
    // Opened before the request is sent, so a folder that cannot be written to costs no transfer.
    if (!out.open(QIODevice::WriteOnly))
        throwWriteError(file, out.errorString());
    const HttpAttempt attempt = perform(m_manager.get(request), maxBytes, &out);
    if (!attempt.succeeded()) {
        out.cancelWriting();
        throwAttemptError(attempt);
    }
    // With a sink the attempt's body holds at most the first kHeadBytes bytes, fewer for a shorter
    // file. An empty checkHead accepts any content.
    if (checkHead && !checkHead(attempt.body)) {
        out.cancelWriting();
        throw RequestError(
            QStringLiteral("Die Datei von %1 hat nicht das erwartete Format.").arg(url));
    }
    commitWhole(out, file);
}

// Never returns: an outcome without an exception type of its own ends as RequestError, with the
// HTTP status if one was recorded. Meant for attempts that did not succeed.
void throwAttemptError(const HttpAttempt &attempt)
{
    switch (attempt.outcome) {
    case HttpAttempt::Outcome::UntrustedCertificate:
        throw UntrustedCertificateError(attempt.errorText, attempt.hostKey, attempt.fingerprint);
    case HttpAttempt::Outcome::Cancelled:
        // Given up by the dealer: a request may have arrived before he did, so nothing is said
        // about what the server did.
        throw ActionCancelled(QStringLiteral("Sie haben das Warten auf den Server abgebrochen. "
                                             "Die Aktion wurde nicht zu Ende geführt."));
    case HttpAttempt::Outcome::Failed:
    case HttpAttempt::Outcome::TooLarge:
    case HttpAttempt::Outcome::Success:
        break;
    }
    throw RequestError(attempt.errorText, attempt.httpStatus);
}

// Follows the charset named in the content type and falls back to UTF-8 when none is named or Qt
// does not know it. For charset="ISO-8859-1"; the pattern yields ISO-8859-1 without quotes or
// semicolon.
QString decodeBody(const QByteArray &body, const QString &contentType)
{
    static const QRegularExpression charsetPattern(
        QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString charset = charsetPattern.match(contentType).captured(1).toLower();
    // Handled first, because encodingForName does not know this encoding and the text would end up
    // being read as UTF-8.
    if (charset == u"windows-1252" || charset == u"cp1252")
        return decodeWindows1252(body);
    if (!charset.isEmpty()) {
        if (const auto encoding
            = QStringConverter::encodingForName(charset.toLatin1().constData())) {
            QStringDecoder decoder(*encoding);
            return decoder.decode(body);
        }
    }
    return QString::fromUtf8(body);
}
