#pragma once

#include "PortalProcess.h"
#include "ScriptedRetryNotice.h"
#include "core/answers/Answer.h"
#include "core/connection/FormFields.h"
#include "core/connection/TDatenModul3.h"
#include "core/connection/TrustedCertificates.h"
#include "core/settings/IniFile.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// The portal started once for a whole test program, on first use, and stopped when the
// tests are over.
PortalProcess &sharedPortal();
void stopSharedPortal();

// Long enough that no answer of a test portal counts as slow: on a loaded test machine only a
// failure may bring up the retry notice.
inline constexpr int kNoSlowNoticeMs = 10 * 60 * 1000;

// A dealer's connection to a portal through the client's own request code, with the portal's
// certificate pinned. A request the portal answers with an error status gives up after the
// first attempt instead of repeating.
class PortalSession
{
public:
    PortalSession(const PortalProcess &portal, const QString &user, const QString &password);

    QString post(const QString &path, const FormFields &fields);
    Answer postAnswer(const QString &path, const FormFields &fields);
    QString get(const QString &path);
    HttpAttempt singleGet(const QString &path);
    // The portal's ID of the article with this number.
    QString articleId(const QString &number);
    // The dealer's projects as the portal keeps them, looked at without taking a lock.
    struct Project
    {
        qlonglong id;
        QString holder; // the lock identity of the workstation that holds it
        bool closed;
    };
    QList<Project> projects();
    // The first project that is as wanted; 0 for none.
    qlonglong projectWhere(const std::function<bool(const Project &)> &wanted);
    // A new, empty quote of the dealer; its id.
    qlonglong newQuote(const QString &commission);
    QString url(const QString &path) const { return m_webroot + path; }

    TDatenModul3 &modul() { return m_modul; }
    // The notice of a request the portal does not answer.
    ScriptedRetryNotice &notice() { return m_notice; }

private:
    QString m_webroot;
    QString m_user;
    QTemporaryDir m_folder;
    IniFile m_settings;
    TrustedCertificates m_trusted;
    ScriptedRetryNotice m_notice;
    TDatenModul3 m_modul;
};

// The demo logins.
inline const QString kDealer1 = QStringLiteral("K10001");
inline const QString kPassword1 = QStringLiteral("Rollo-2026");
inline const QString kDealer2 = QStringLiteral("K10002");
inline const QString kPassword2 = QStringLiteral("Markise-2026");
