/*
 * Holds the portal that a test program shares and the session that talks to it. Requests go
 * through the client's module with the webroot put before the path; the calls for articles,
 * projects and quotes build on postAnswer and pick fields out of the parsed answer.
 */
#include "PortalSession.h"

namespace {

std::unique_ptr<PortalProcess> &portalInstance()
{
    static std::unique_ptr<PortalProcess> portal;
    return portal;
}

} // namespace

PortalProcess &sharedPortal()
{
    if (!portalInstance())
        portalInstance() = std::make_unique<PortalProcess>();
    return *portalInstance();
}

void stopSharedPortal()
{
    // References from sharedPortal() are invalid from here on; its next call starts a new portal
    // with a fresh data folder.
    portalInstance().reset();
}

// The members are built in the order of their declaration, which matters: the settings file needs
// the folder, the pinned certificates need the settings, and the module needs both the
// certificates and the notice.
PortalSession::PortalSession(const PortalProcess &portal, const QString &user,
                             const QString &password)
    : m_webroot(portal.webroot())
    , m_user(user)
    , m_settings(m_folder.filePath(QStringLiteral("QuendraTellaro.ini")))
    , m_trusted(m_settings)
    , m_modul(m_trusted, m_notice)
{
    m_notice.cancelWhenShown = true;
    m_modul.setRetryPauseMs(10);
    m_modul.setSlowAnswerMs(kNoSlowNoticeMs);
    m_trusted.trust(portal.hostKey(), portal.fingerprint());
    m_modul.setCredentials(user, password);
}

QString PortalSession::post(const QString &path, const FormFields &fields)
{
    return m_modul.PostWithRetry(url(path), fields);
}

Answer PortalSession::postAnswer(const QString &path, const FormFields &fields)
{
    return Answer(post(path, fields), path);
}

QString PortalSession::get(const QString &path)
{
    return m_modul.GetWithRetry(url(path));
}

QString PortalSession::articleId(const QString &number)
{
    return postAnswer(QStringLiteral("/programm/funktionen_xml/artikel/artikel_anzeigen.php"),
                      { { QStringLiteral("feld"), QStringLiteral("Artikelnummer") },
                        { QStringLiteral("begriff"), number } })
        .record(1)
        .field(QStringLiteral("ID"));
}

HttpAttempt PortalSession::singleGet(const QString &path)
{
    // Goes past GetWithRetry and hands back the attempt itself instead of a text.
    return m_modul.MainClient().get(url(path));
}

QList<PortalSession::Project> PortalSession::projects()
{
    const Answer list
        = postAnswer(QStringLiteral("/programm/funktionen_xml/projekte/projekte_anzeigen.php"),
                     { { QStringLiteral("limit"), QStringLiteral("0,50") } });
    QList<Project> found;
    // Records are read from 1 on, so a recordCount of 3 yields two projects.
    for (int i = 1; i < list.recordCount(); ++i) {
        const QString id = list.record(i).field("ID");
        // Holder and closed state come from the detail answer, so ten projects cost eleven
        // requests.
        const Answer header = postAnswer(
            QStringLiteral("/programm/funktionen_xml/projekte/projekte_anzeigen_detail.php"),
            { { QStringLiteral("id"), id }, { QStringLiteral("benutzer"), m_user } });
        // Any value but "0" counts as closed, an empty one included.
        found.append({ id.toLongLong(), header.header().field("Bearbeiter"),
                       header.header().field("IstAbgeschlossen") != QStringLiteral("0") });
    }
    return found;
}

qlonglong PortalSession::newQuote(const QString &commission)
{
    // An ErstelltID that is not a number comes back as 0.
    return postAnswer(QStringLiteral("/programm/funktionen_xml/projekte/projekte_erstellen.php"),
                      { { QStringLiteral("benutzer"), m_user },
                        { QStringLiteral("dokumentenbezeichnung"), QStringLiteral("0") },
                        { QStringLiteral("komission"), commission },
                        { QStringLiteral("lieferart"), QStringLiteral("0") } })
        .header()
        .field("ErstelltID")
        .toLongLong();
}

qlonglong PortalSession::projectWhere(const std::function<bool(const Project &)> &wanted)
{
    // The whole list is fetched before the first check, so an early match saves no requests.
    for (const Project &project : projects())
        if (wanted(project))
            return project.id;
    return 0;
}
