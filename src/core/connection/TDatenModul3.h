#pragma once

#include "core/connection/HttpClient.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class FormFields;
class RetryNotice;

// Holds the two HTTP clients of the program and the two request operations that repeat a
// failed attempt until it succeeds or the dealer gives up.
class TDatenModul3 : public QObject
{
    Q_OBJECT

public:
    // Pause between two attempts of a repeated request.
    static constexpr int kRetryPauseMs = 500;
    // Requests of a batch under way at once: as many connections as Qt keeps to one host.
    static constexpr int kSideBySide = 6;
    // Longest wait for a connection or for the next bytes of an answer.
    static constexpr int kTimeoutMs = 20000;

    TDatenModul3(TrustedCertificates &trusted, RetryNotice &retryNotice, QObject *parent = nullptr);

    HttpClient &MainClient() { return m_mainClient; }
    HttpClient &DownloadClient() { return m_downloadClient; }

    // Both clients send these as basic authentication with every request from now on.
    void setCredentials(const QString &user, const QString &password);
    // How long an answer may take before the notice offers "Abbrechen", on both clients.
    void setSlowAnswerMs(int milliseconds);

    // Repeat until an answer arrives. From the first failed attempt on (or an attempt that keeps
    // the dealer waiting) the retry notice is shown, and its "Abbrechen" throws ActionCancelled.
    // An untrusted certificate is not repeated: it throws UntrustedCertificateError.
    QString GetWithRetry(const QString &url);
    QString PostWithRetry(const QString &url, const FormFields &fields);
    // Reads on the portal that do not depend on each other: posted side by side over a few
    // connections, each repeated as PostWithRetry repeats it, each answer handed to answered
    // (which must not throw) as it arrives. The notice's "Abbrechen" gives up the whole batch
    // (ActionCancelled) after the answers that came.
    void postSideBySideWithRetry(
        const QString &url, const QList<FormFields> &requests,
        const std::function<void(qsizetype index, const QString &answer)> &answered);
    // As GetWithRetry, asked for uncompressed, the answer as it came with the size the server
    // declared for it: for a file that must be checked for having arrived whole.
    HttpAttempt getWholeWithRetry(const QString &url);

    void setRetryPauseMs(int milliseconds) { m_retryPauseMs = milliseconds; }
    // How many requests of a batch go at once; 1 sends them one after the other.
    void setSideBySide(int requests) { m_sideBySide = qMax(requests, 1); }

    // After a request whose answer was lost (an order, a create): the portal may still be
    // working on it. Looks at what the portal holds at once, and again after each pause, until
    // a look settles the question (look returns true), the pauses are used up or the dealer
    // gives up in the notice, which says what he waits for. True when a look settled it.
    bool readBack(const QString &waitingFor, const std::function<bool()> &look);
    // The pauses before the second, third, … look: looks at 0, 1, 3 and 8 s.
    void setReadBackPausesMs(QList<int> pauses) { m_readBackPausesMs = std::move(pauses); }

private:
    HttpAttempt withRetry(const std::function<HttpAttempt()> &attempt);
    // Waits while windows repaint; false when the dealer pressed "Abbrechen" in the notice.
    bool pauseUnlessCancelled(int milliseconds);

    HttpClient m_mainClient;
    HttpClient m_downloadClient;
    RetryNotice &m_retryNotice;
    int m_retryPauseMs = kRetryPauseMs;
    int m_sideBySide = kSideBySide;
    QList<int> m_readBackPausesMs { 1000, 2000, 5000 };
};
