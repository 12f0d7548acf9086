#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <functional>

class DownloadProgress;
class QEventLoop;
class QIODevice;
class RetryNotice;
class TrustedCertificates;

// The outcome of one attempt of a request.
struct HttpAttempt
{
    // An answer beyond the cap is refused, not failed: asking again would bring it again.
    enum class Outcome { Success, Failed, TooLarge, UntrustedCertificate, Cancelled };

    Outcome outcome = Outcome::Failed;
    QByteArray body;
    QString contentType;
    QString errorText; // German, names the address
    QString hostKey; // for an untrusted certificate
    QString fingerprint; // for an untrusted certificate
    // Qt's reason for a failed transfer; NoError when it did not fail in the network.
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    int httpStatus = 0; // of an answer that was an error status
    bool started = false; // handed to the network at all
    bool requestWritten = false; // written to a connection at least once
    // An answer longer than asked for was cut at the cap instead of refused.
    bool cut = false;
    qint64 declaredLength = -1; // the size the server declared for its answer; -1 for none

    bool succeeded() const { return outcome == Outcome::Success; }
    // Whether the request provably never reached the server: not handed to the network, or
    // failed before any connection carried it (refused, unknown host, failed TLS handshake, a
    // proxy that was not there). Anything else may have arrived, even when no answer came; so
    // may a request Qt wrote once and then, its connection dropped, failed to send again.
    bool neverSent() const;
    // Whether the answer provably arrived whole: the server declared its size, and as much came.
    bool arrivedWhole() const { return declaredLength >= 0 && body.size() >= declaredLength; }
    static HttpAttempt cancelled()
    {
        HttpAttempt attempt;
        attempt.outcome = Outcome::Cancelled;
        return attempt;
    }
};

// One HTTP client of the program: TLS 1.2 or later with verified certificates (or the one the
// dealer pinned), HTTP/1.1, basic authentication sent with every request, an optional proxy
// and time-out. A request blocks its caller while windows go on repainting; when an answer
// keeps the dealer waiting, the notice offers him to give up.
class HttpClient : public QObject
{
    Q_OBJECT

public:
    // The largest text or XML answer held in memory. The biggest answer of the portal, a project
    // of 999 positions, is a few megabytes; anything near this is no answer of the portal.
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024 * 1024;
    // The largest file written by a download: a catalogue of several hundred pages.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024 * 1024;
    // How long an answer may keep the dealer waiting before the notice offers "Abbrechen".
    static constexpr int kSlowAnswerMs = 3000;

    explicit HttpClient(TrustedCertificates &trusted, QObject *parent = nullptr);

    void setCredentials(const QString &user, const QString &password);
    void setProxy(const QString &host, int port);
    // Longest wait for the connection or the next bytes of an answer; 0 waits without limit.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    void setProgress(DownloadProgress *progress) { m_progress = progress; }
    // The notice shown while an answer is slow; without one the dealer waits for the time-out.
    void setNotice(RetryNotice *notice) { m_notice = notice; }
    void setSlowAnswerMs(int milliseconds) { m_slowAnswerMs = milliseconds; }
    // Closes kept-alive connections, so that the next request connects anew.
    void disconnectFromHost();

    // What becomes of an answer longer than the cap.
    enum class BeyondCap { Refuse, Cut };

    // One attempt. A body beyond maxBytes fails the attempt, or with Cut succeeds with its first
    // maxBytes.
    HttpAttempt get(const QString &url, qint64 maxBytes = kMaxAnswerBytes,
                    BeyondCap beyondCap = BeyondCap::Refuse);
    HttpAttempt post(const QString &url, const QByteArray &formBody);
    // As post, for what must not arrive twice: Qt's network layer sends a request again on a
    // new connection when the first one dropped before the answer began; this one it fails.
    HttpAttempt postOnce(const QString &url, const QByteArray &formBody);
    // The bodies posted to the address side by side, at most this many at a time, each attempt
    // handed to ended (which must not throw) as it ends, in the order they end. A refusal for
    // being busy (HTTP 429 or 503) brings the rest down to one at a time. When the dealer gives
    // up, those under way and those not sent end as cancelled. Returns how many went side by
    // side at the end.
    int postSideBySide(const QString &url, const QList<QByteArray> &bodies, int parallel,
                       const std::function<void(qsizetype index, const HttpAttempt &)> &ended);
    // One attempt, asked for without compression, so that the size the server declares is the
    // size that must arrive.
    HttpAttempt getUncompressed(const QString &url);

    // Single requests: one attempt, a failure raises RequestError (UntrustedCertificateError
    // for a certificate nobody trusts, ActionCancelled when the dealer gave up).
    QByteArray getBytes(const QString &url, qint64 maxBytes = kMaxAnswerBytes);
    QString getText(const QString &url);
    // The answer of a successful attempt as text; throws the error an unsuccessful one stands for.
    static QString textOf(const HttpAttempt &attempt);
    // Writes the answer to the file as it arrives. The file is replaced only when the whole
    // answer arrived and its first bytes pass the check; otherwise it stays as it was.
    void download(const QString &url, const QString &file, qint64 maxBytes,
                  const std::function<bool(const QByteArray &head)> &checkHead);

private:
    enum class Resend { Allowed, Never };

    QNetworkRequest buildRequest(const QString &url) const;
    HttpAttempt post(const QString &url, const QByteArray &formBody, Resend resend);
    // The dealer gave up the action this request belongs to: it is not sent at all.
    bool givenUp() const;
    HttpAttempt perform(QNetworkReply *reply, qint64 maxBytes, QIODevice *sink = nullptr,
                        BeyondCap beyondCap = BeyondCap::Refuse);
    // Runs the loop until done; only the retry notice takes input meanwhile, when it is up.
    void waitFor(QEventLoop &loop, const std::function<bool()> &done) const;
    QString slowAnswerText(const QString &address) const;

    TrustedCertificates &m_trusted;
    QNetworkAccessManager m_manager;
    QByteArray m_authorization;
    int m_timeoutMs = 0;
    DownloadProgress *m_progress = nullptr;
    RetryNotice *m_notice = nullptr;
    int m_slowAnswerMs = kSlowAnswerMs;
};

// The body as text, decoded by the charset the server declares (UTF-8 when it declares none).
QString decodeBody(const QByteArray &body, const QString &contentType);

// Throws the error an unsuccessful attempt stands for.
[[noreturn]] void throwAttemptError(const HttpAttempt &attempt);
