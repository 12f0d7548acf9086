#pragma once

#include "core/connection/HttpClient.h"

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

    void setRetryPauseMs(int milliseconds) { m_retryPauseMs = milliseconds; }

private:
    QString withRetry(const std::function<HttpAttempt()> &attempt);
    bool pauseUnlessCancelled();

    HttpClient m_mainClient;
    HttpClient m_downloadClient;
    RetryNotice &m_retryNotice;
    int m_retryPauseMs = kRetryPauseMs;
};
