#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class DownloadProgress;
class RetryNotice;
class TrustedCertificates;

// The outcome of one attempt of a request.
struct HttpAttempt
{
    enum class Outcome { Success, Failed, UntrustedCertificate, Cancelled };

    Outcome outcome = Outcome::Failed;
    QByteArray body;
    QString contentType;
    QString errorText; // German, names the address
    QString hostKey; // for an untrusted certificate
    QString fingerprint; // for an untrusted certificate

    bool succeeded() const { return outcome == Outcome::Success; }
    static HttpAttempt cancelled()
    {
        HttpAttempt attempt;
        attempt.outcome = Outcome::Cancelled;
        return attempt;
    }
};

// One HTTP client of the program: TLS 1.2 or later with verified certificates (or the one the
// dealer pinned), HTTP/1.1, basic authentication sent with every request, an optional proxy
// and time-out. A request blocks its caller while windows go on repainting.
class HttpClient : public QObject
{
    Q_OBJECT

public:
    explicit HttpClient(TrustedCertificates &trusted, QObject *parent = nullptr);

    void setCredentials(const QString &user, const QString &password);
    void setProxy(const QString &host, int port);
    // Longest wait for the connection or the next bytes of an answer; 0 waits without limit.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    void setProgress(DownloadProgress *progress) { m_progress = progress; }
    // Closes kept-alive connections, so that the next request connects anew.
    void disconnectFromHost();

    // One attempt; a notice that is shown lets the dealer cancel it.
    HttpAttempt get(const QString &url, RetryNotice *notice = nullptr);
    HttpAttempt post(const QString &url, const QByteArray &formBody, RetryNotice *notice = nullptr);

    // Single requests: one attempt, a failure raises RequestError (UntrustedCertificateError
    // for a certificate nobody trusts).
    QByteArray getBytes(const QString &url);
    QString getText(const QString &url);

private:
    QNetworkRequest buildRequest(const QString &url) const;
    HttpAttempt perform(QNetworkReply *reply, RetryNotice *notice);

    TrustedCertificates &m_trusted;
    QNetworkAccessManager m_manager;
    QByteArray m_authorization;
    int m_timeoutMs = 0;
    DownloadProgress *m_progress = nullptr;
};

// The body as text, decoded by the charset the server declares (UTF-8 when it declares none).
QString decodeBody(const QByteArray &body, const QString &contentType);

// Throws the error an unsuccessful attempt stands for.
[[noreturn]] void throwAttemptError(const HttpAttempt &attempt);
