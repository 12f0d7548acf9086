#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Every failure we raise carries a German text for the dealer: what failed and where.
class QuendraError : public std::exception
{
public:
    explicit QuendraError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// An answer of the portal that does not have the shape its reader needs.
class AnswerError : public QuendraError
{
public:
    using QuendraError::QuendraError;
};

// A single request that failed: no connection, TLS failure, time-out, HTTP error status.
class RequestError : public QuendraError
{
public:
    explicit RequestError(QString message, int httpStatus = 0)
        : QuendraError(std::move(message))
        , m_httpStatus(httpStatus)
    {
    }

    // The error status the server answered with; 0 when no answer came.
    int httpStatus() const { return m_httpStatus; }

private:
    int m_httpStatus;
};

// The dealer pressed "Abbrechen" while a request was being repeated.
class ActionCancelled : public QuendraError
{
public:
    using QuendraError::QuendraError;
};

// The server presented a certificate that is neither trusted by the system nor pinned by the
// dealer. Carries what the dealer needs to decide whether to trust it.
class UntrustedCertificateError : public RequestError
{
public:
    UntrustedCertificateError(QString message, QString hostKey, QString fingerprint)
        : RequestError(std::move(message))
        , m_hostKey(std::move(hostKey))
        , m_fingerprint(std::move(fingerprint))
    {
    }

    const QString &hostKey() const { return m_hostKey; }
    const QString &fingerprint() const { return m_fingerprint; }

private:
    QString m_hostKey;
    QString m_fingerprint;
};

// A settings or cache file that could not be written.
class FileError : public QuendraError
{
public:
    using QuendraError::QuendraError;
};
