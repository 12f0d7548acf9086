/*
 * Runs the portal as a child process and learns its address and certificate fingerprint from its
 * standard output. What the portal received is read back from the log file it is told to write,
 * afresh on each call, so a test can poll for a request.
 */
#include "PortalProcess.h"

#include "core/connection/TrustedCertificates.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

namespace {

// First start creates the demo data: pictures, PDFs, password hashes. Sanitizer builds are slow.
constexpr int kStartTimeoutMs = 120000;

FormFields decodeFields(const QString &encoded)
{
    FormFields fields;
    for (const QString &pair : encoded.split(u'&', Qt::SkipEmptyParts)) {
        // Plus signs turn into spaces before the percent codes are decoded, so an encoded plus
        // survives: "1%2B2+x" becomes "1+2 x".
        const auto decoded = [](QString text) {
            return QUrl::fromPercentEncoding(text.replace(u'+', u' ').toLatin1());
        };
        // Only the first equals sign separates: "a=b=c" gives the name "a" and the value "b=c".
        fields.set(decoded(pair.section(u'=', 0, 0)), decoded(pair.section(u'=', 1)));
    }
    return fields;
}

} // namespace

PortalProcess::PortalProcess(int answerDelayMs)
{
    // Only the error channel is forwarded; standard output stays readable for the loop below.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test program that dies takes its portal with it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(QStringLiteral(QUENDRA_PORTAL_EXECUTABLE),
                    { QStringLiteral("--data"), m_data.path(), QStringLiteral("--port"),
                      QStringLiteral("0"), QStringLiteral("--protokoll"), requestLogPath(),
                      QStringLiteral("--verzoegerung"), QString::number(answerDelayMs) });
    if (!m_process.waitForStarted())
        throw std::runtime_error("quendra-portal startet nicht");

    static const QRegularExpression address(QStringLiteral("^Portal: (https://\\S+/)"));
    static const QRegularExpression certificate(QStringLiteral("^Zertifikat SHA-256: (\\S+)"));
    // The fingerprint ends the loop, so the portal has to print its address line first.
    while (m_fingerprint.isEmpty()) {
        // A line already buffered is taken without waiting for new data. The timeout holds for
        // each wait, not for the whole start.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(kStartTimeoutMs))
            throw std::runtime_error("quendra-portal meldet sich nicht");
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        if (const auto match = address.match(line); match.hasMatch())
            m_webroot = match.captured(1);
        if (const auto match = certificate.match(line); match.hasMatch())
            m_fingerprint = match.captured(1);
    }
}

PortalProcess::~PortalProcess()
{
    m_process.terminate();
    // Ten seconds to end after SIGTERM, then it is killed.
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}

int PortalProcess::port() const
{
    return QUrl(m_webroot).port();
}

QString PortalProcess::hostKey() const
{
    const QUrl url(m_webroot);
    return TrustedCertificates::hostKey(url.host(), url.port());
}

QString PortalProcess::requestLogPath() const
{
    return m_data.filePath(QStringLiteral("anfragen.log"));
}

QList<PortalProcess::Request> PortalProcess::requests(const QString &pathEnd) const
{
    QFile log(requestLogPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QList<Request> found;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QStringList parts = QString::fromUtf8(line).split(u' ');
        // Skips the empty piece after the last line break, too.
        if (parts.size() < 2)
            continue;
        const QString path = parts[1].section(u'?', 0, 0);
        if (!path.endsWith(pathEnd))
            continue;
        // A GET has its fields behind the question mark, other methods in the third part of the
        // line, which may be absent and then counts as empty.
        const QString fields
            = parts[0] == QStringLiteral("GET") ? parts[1].section(u'?', 1) : parts.value(2);
        found.append({ parts[0], path, decodeFields(fields) });
    }
    return found;
}
