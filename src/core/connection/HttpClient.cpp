#include "core/connection/HttpClient.h"

#include "core/answers/Errors.h"
#include "core/answers/Windows1252.h"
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
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override
    {
        return m_data.size() - m_read + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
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
    m_manager.setProxy(QNetworkProxy::NoProxy);
    m_manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

void HttpClient::setCredentials(const QString &user, const QString &password)
{
    if (user.isEmpty() && password.isEmpty())
        m_authorization.clear(); // no login: requests go without credentials
    else
        m_authorization = "Basic " + (user + u':' + password).toUtf8().toBase64();
}

void HttpClient::setProxy(const QString &host, int port)
{
    if (host.isEmpty())
        m_manager.setProxy(QNetworkProxy::NoProxy);
    else
        m_manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port)));
}

void HttpClient::disconnectFromHost()
{
    m_manager.clearConnectionCache();
}

bool HttpClient::givenUp() const
{
    return m_notice && m_notice->isCancelled();
}

QNetworkRequest HttpClient::buildRequest(const QString &urlText) const
{
    // Tolerant: blanks and other characters of server file names are percent-encoded.
    const QUrl url(urlText, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty())
        throw RequestError(QStringLiteral("Die Adresse „%1“ ist ungültig.").arg(urlText));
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
    request.setTransferTimeout(m_timeoutMs);

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    return request;
}

bool HttpAttempt::neverSent() const
{
    if (!started)
        return true;
    if (requestWritten)
        return false;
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
    request.setRawHeader("Accept-Encoding", "identity");
    return perform(m_manager.get(request), kMaxAnswerBytes);
}

HttpAttempt HttpClient::post(const QString &url, const QByteArray &formBody)
{
    return post(url, formBody, Resend::Allowed);
}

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
    if (resend == Resend::Allowed)
        return perform(m_manager.post(request, formBody), kMaxAnswerBytes);
    request.setHeader(QNetworkRequest::ContentLengthHeader, formBody.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *body = new OneTimeBody(formBody);
    QNetworkReply *reply = m_manager.post(request, body);
    body->setParent(reply); // goes when the reply goes
    return perform(reply, kMaxAnswerBytes);
}

HttpAttempt HttpClient::perform(QNetworkReply *reply, qint64 maxBytes, QIODevice *sink,
                                BeyondCap beyondCap)
{
    RequestActivity::Scope busy;
    std::optional<RetryNotice::Wait> wait;
    if (m_notice)
        wait.emplace(*m_notice);
    HttpAttempt attempt;
    attempt.started = true;
    enum class Stop { None, Cancelled, TooLarge, Cut, WriteFailed } stop = Stop::None;
    const QString address = reply->url().toDisplayString();

    const QString hostKey
        = TrustedCertificates::hostKey(reply->url().host(), reply->url().port(443));
    connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError> &errors) {
        const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
        if (m_trusted.isTrusted(hostKey, peer)) {
            reply->ignoreSslErrors(errors);
            return;
        }
        attempt.hostKey = hostKey;
        attempt.fingerprint = TrustedCertificates::fingerprint(peer);
    });

    // Counts from the last bytes that arrived: a long download that flows is no slow answer.
    QTimer slowAnswer;
    slowAnswer.setSingleShot(true);

    // The body goes to the sink or into memory as it arrives, never beyond the cap.
    qint64 received = 0;
    const auto takeArrived = [&] {
        if (!reply->isOpen())
            return; // aborted
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty() || stop != Stop::None)
            return;
        received += chunk.size();
        if (slowAnswer.isActive())
            slowAnswer.start();
        if (received > maxBytes && beyondCap == BeyondCap::Cut && !sink) {
            attempt.body += chunk.left(maxBytes - attempt.body.size());
            attempt.cut = true;
            stop = Stop::Cut;
            reply->abort();
        } else if (received > maxBytes) {
            stop = Stop::TooLarge;
            reply->abort();
        } else if (!sink || attempt.body.size() < kHeadBytes) {
            // With a sink only the first bytes stay, for the caller to check the file's kind.
            attempt.body += sink ? chunk.left(kHeadBytes - attempt.body.size()) : chunk;
        }
        if (sink && stop == Stop::None && sink->write(chunk) != chunk.size()) {
            stop = Stop::WriteFailed;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, takeArrived);
    connect(reply, &QNetworkReply::requestSent, reply, [&] { attempt.requestWritten = true; });
    bool progressBegun = false;
    if (m_progress) {
        connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 done, qint64 total) {
            if (!progressBegun) {
                progressBegun = true;
                m_progress->downloadBegins(qMax<qint64>(total, 0));
            }
            m_progress->downloadAdvances(done);
        });
    }

    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (m_notice) {
        connect(m_notice, &RetryNotice::cancelRequested, reply, [&] {
            stop = Stop::Cancelled;
            reply->abort();
        });
        connect(&slowAnswer, &QTimer::timeout, &loop, [&] {
            m_notice->show(
                QStringLiteral("Die Anfrage an %1 wartet seit %2 Sekunden auf den Server.")
                    .arg(address, seconds(m_slowAnswerMs)));
            loop.quit(); // to wait on with the notice taking input
        });
        if (!m_notice->isShown())
            slowAnswer.start(m_slowAnswerMs);
    }
    const auto cancelled = [&] { return stop == Stop::Cancelled || givenUp(); };
    while (!reply->isFinished() && !cancelled()) {
        // Held-back clicks and keys reach their windows after the answer; while the notice is
        // up, only the notice itself takes input (it is modal).
        const bool noticeShown = m_notice && m_notice->isShown();
        loop.exec(noticeShown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    takeArrived();
    if (m_progress && progressBegun)
        m_progress->downloadEnds();

    attempt.networkError = reply->error();
    // An error page cut at the cap is an error all the same.
    const bool errorStatus
        = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400;
    if (cancelled()) {
        attempt.outcome = HttpAttempt::Outcome::Cancelled;
    } else if (stop == Stop::TooLarge) {
        attempt.outcome = HttpAttempt::Outcome::TooLarge;
        attempt.errorText
            = QStringLiteral("Die Antwort von %1 ist größer als %2 MB und wird nicht angenommen.")
                  .arg(address)
                  .arg(maxBytes / (1024 * 1024));
    } else if (stop == Stop::WriteFailed) {
        attempt.errorText = QStringLiteral("Die Antwort von %1 konnte nicht gespeichert werden: %2")
                                .arg(address, sink->errorString());
    } else if (reply->error() == QNetworkReply::NoError || (stop == Stop::Cut && !errorStatus)) {
        attempt.outcome = HttpAttempt::Outcome::Success;
        attempt.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        if (const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            length.isValid() && !attempt.cut)
            attempt.declaredLength = length.toLongLong();
    } else if (!attempt.fingerprint.isEmpty()) {
        attempt.outcome = HttpAttempt::Outcome::UntrustedCertificate;
        attempt.errorText
            = QStringLiteral("Das Zertifikat des Servers %1 ist nicht vertrauenswürdig "
                             "(SHA-256-Fingerabdruck %2).")
                  .arg(attempt.hostKey, attempt.fingerprint);
    } else if (reply->error() == QNetworkReply::OperationCanceledError && stop != Stop::Cut) {
        // Nobody here aborted it: the transfer time-out did.
        RequestFailure failure;
        failure.address = address;
        failure.timedOutAfter = seconds(m_timeoutMs);
        attempt.errorText = failure.text();
    } else {
        attempt.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        attempt.errorText = failureText(reply, address);
    }
    if (!attempt.succeeded())
        attempt.body.clear();
    // The handlers above refer to this function's locals: none may run once it returns.
    if (!reply->isFinished())
        reply->abort();
    if (m_notice)
        disconnect(m_notice, nullptr, reply, nullptr);
    reply->disconnect();
    reply->deleteLater();
    return attempt;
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

QString HttpClient::textOf(const HttpAttempt &attempt)
{
    if (!attempt.succeeded())
        throwAttemptError(attempt);
    return decodeBody(attempt.body, attempt.contentType);
}

void HttpClient::download(const QString &url, const QString &file, qint64 maxBytes,
                          const std::function<bool(const QByteArray &head)> &checkHead)
{
    if (givenUp())
        throwAttemptError(HttpAttempt::cancelled());
    const QNetworkRequest request = buildRequest(url);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throwWriteError(file, out.errorString());
    const HttpAttempt attempt = perform(m_manager.get(request), maxBytes, &out);
    if (!attempt.succeeded()) {
        out.cancelWriting();
        throwAttemptError(attempt);
    }
    if (checkHead && !checkHead(attempt.body)) {
        out.cancelWriting();
        throw RequestError(
            QStringLiteral("Die Datei von %1 hat nicht das erwartete Format.").arg(url));
    }
    if (!out.commit())
        throwWriteError(file, out.errorString());
}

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

QString decodeBody(const QByteArray &body, const QString &contentType)
{
    static const QRegularExpression charsetPattern(
        QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString charset = charsetPattern.match(contentType).captured(1).toLower();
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
