#include "PortalProcess.h"

#include "core/connection/TrustedCertificates.h"

#include <QRegularExpression>
#include <QUrl>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

namespace {

// First start creates the demo data: pictures, PDFs, password hashes. Sanitizer builds are slow.
constexpr int kStartTimeoutMs = 120000;

} // namespace

PortalProcess::PortalProcess()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test program that dies takes its portal with it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(
        QStringLiteral(QUENDRA_PORTAL_EXECUTABLE),
        { QStringLiteral("--data"), m_data.path(), QStringLiteral("--port"), QStringLiteral("0") });
    if (!m_process.waitForStarted())
        throw std::runtime_error("quendra-portal startet nicht");

    static const QRegularExpression address(QStringLiteral("^Portal: (https://\\S+/)"));
    static const QRegularExpression certificate(QStringLiteral("^Zertifikat SHA-256: (\\S+)"));
    while (m_fingerprint.isEmpty()) {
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
