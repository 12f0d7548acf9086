/*
 * Turns an endpoint into a full address on the portal and passes the request on to the connection.
 * An endpoint becomes a server path, and fileUrl joins that to the Webroot held in the shared data
 * module, reading it afresh for each address. Ordinary requests go through the connection's
 * retrying calls, while the "once" variants go straight to the main client for a single attempt.
 * The checked variants also turn the answer text into an Answer. The object owns none of the three
 * parts it refers to, so they must outlive it.
 */
#include "core/connection/Portal.h"

#include "core/answers/Answer.h"
#include "core/connection/CheckAnswer.h"
#include "core/connection/FormFields.h"
#include "core/connection/HttpClient.h"
#include "core/connection/TDatenModul3.h"
#include "core/settings/TDatenModul.h"

#include <QUrl>

QString Portal::path(Endpoint endpoint)
{
    const QString articles = QStringLiteral("/programm/funktionen_xml/artikel/");
    const QString projects = QStringLiteral("/programm/funktionen_xml/projekte/");
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // out an endpoint added without a path.
    switch (endpoint) {
    case Endpoint::AccessTest:
        return QStringLiteral("/programm/funktionen_html/test_zugriff.php");
    case Endpoint::News:
        // Neither this path nor the next has a leading slash: the one at the end of Webroot is
        // what separates them from the address.
        return QStringLiteral("programm/funktionen_xml/neuigkeiten/neuigkeiten_lesen.php");
    case Endpoint::VersionFile:
        return QStringLiteral("update/tellaro.ini");
    case Endpoint::Templates:
        // This and the next are folders rather than scripts, so a file name has to be appended,
        // for instance as the tail given to url.
        return QStringLiteral("/update/");
    case Endpoint::ProductPictures:
        return QStringLiteral("/anlagen/produktbilder/");
    case Endpoint::ArticleSearch:
        return articles + QStringLiteral("artikel_anzeigen.php");
    case Endpoint::ArticleDetail:
        return articles + QStringLiteral("artikel_anzeigen_detail.php");
    case Endpoint::FavouriteAdd:
        return articles + QStringLiteral("artikel_favoriten_hinzufuegen.php");
    case Endpoint::FavouriteRemove:
        return articles + QStringLiteral("artikel_favoriten_loeschen.php");
    case Endpoint::DirectoryTree:
        return articles + QStringLiteral("artikel_verzeichnis_anzeigen_baum.php");
    case Endpoint::DirectoryList:
        return articles + QStringLiteral("artikel_verzeichnis_anzeigen.php");
    case Endpoint::PriceCalculation:
        return articles + QStringLiteral("artikel_preisberechnen.php");
    case Endpoint::ArticleAttachments:
        return articles + QStringLiteral("artikel_anlagen_anzeigen.php");
    case Endpoint::ArticlePictures:
        return articles + QStringLiteral("artikel_bilder_anzeigen.php");
    case Endpoint::Accessories:
        return articles + QStringLiteral("artikel_zubehoer_anzeigen.php");
    case Endpoint::ProjectsList:
        return projects + QStringLiteral("projekte_anzeigen.php");
    case Endpoint::ProjectDelete:
        return projects + QStringLiteral("projekte_loeschen.php");
    case Endpoint::ProjectsRelease:
        return projects + QStringLiteral("projekte_freigeben.php");
    case Endpoint::ProjectCreate:
        return projects + QStringLiteral("projekte_erstellen.php");
    case Endpoint::ProjectHeader:
        return projects + QStringLiteral("projekte_anzeigen_detail.php");
    case Endpoint::ProjectSave:
        return projects + QStringLiteral("projekte_speichern.php");
    case Endpoint::ProjectUnlock:
        return projects + QStringLiteral("projekte_bearbeiter_loeschen.php");
    case Endpoint::ProjectOrder:
        return projects + QStringLiteral("projekte_abschliessen_bestellung.php");
    case Endpoint::Positions:
        return projects + QStringLiteral("projekte_positionen_anzeigen.php");
    case Endpoint::PositionDetail:
        return projects + QStringLiteral("projekte_positionen_anzeigen_detail.php");
    case Endpoint::PositionsSave:
        return projects + QStringLiteral("projekte_positionen_speichern.php");
    case Endpoint::Addresses:
        return projects + QStringLiteral("projekte_kundenadressen_anzeigen.php");
    case Endpoint::AddressDetail:
        return projects + QStringLiteral("projekte_kundenadressen_anzeigen_detail.php");
    }
    // Every case above returns. A value outside the enum arriving here is undefined behaviour, not
    // an empty path.
    Q_UNREACHABLE();
}

Portal::Portal(TDatenModul &datenModul, TDatenModul3 &connection, Prompts &prompts)
    : m_datenModul(datenModul)
    , m_connection(connection)
    , m_prompts(prompts)
{
}

// The tail is appended before the address is parsed and encoded as a whole. A "?", "&" or "#" in
// it therefore keeps its meaning as a delimiter, and a value containing one must already be
// encoded by the caller.
QString Portal::url(Endpoint endpoint, const QString &tail) const
{
    return fileUrl(path(endpoint) + tail);
}

QString Portal::fileUrl(const QString &serverPath) const
{
    // The blanks and umlauts of names and queries are percent-encoded. The address ends with a
    // slash and the paths begin with one: they are joined by one.
    const bool doubled = m_datenModul.Webroot.endsWith(u'/') && serverPath.startsWith(u'/');
    // With a Webroot ending in "shop/" and the path "/update/", mid(1) drops the second slash and
    // the result ends in "shop/update/". A name such as "Küche 1" becomes "K%C3%BCche%201".
    return QString::fromUtf8(
        QUrl(m_datenModul.Webroot + (doubled ? serverPath.mid(1) : serverPath)).toEncoded());
}

QString Portal::get(Endpoint endpoint, const QString &tail)
{
    return m_connection.GetWithRetry(url(endpoint, tail));
}

// Returns the attempt instead of its text, so the caller can still ask for the content type, the
// declared length and whether the body arrived whole.
HttpAttempt Portal::getWhole(Endpoint endpoint)
{
    return m_connection.getWholeWithRetry(url(endpoint));
}

// For a form that must not arrive twice postOnce is the one to use, since it makes a single
// attempt.
QString Portal::post(Endpoint endpoint, const FormFields &fields)
{
    return m_connection.PostWithRetry(url(endpoint), fields);
}

// Requests running side by side can end in any order, so the index is what ties an answer to its
// request.
void Portal::postSideBySide(
    Endpoint endpoint, const QList<FormFields> &requests,
    const std::function<void(qsizetype index, const QString &answer)> &answered)
{
    m_connection.postSideBySideWithRetry(url(endpoint), requests, answered);
}

std::unique_ptr<Answer> Portal::postChecked(Endpoint endpoint, const FormFields &fields)
{
    // The check is given the bare server path, without Webroot. When the request throws, no check
    // takes place.
    return CheckedAnswer(post(endpoint, fields), path(endpoint), m_prompts);
}

std::unique_ptr<Answer> Portal::getChecked(Endpoint endpoint, const QString &tail)
{
    return CheckedAnswer(get(endpoint, tail), path(endpoint), m_prompts);
}

// A failed attempt surfaces as an exception from getText. Login relies on that: it reads the HTTP
// status and the certificate's fingerprint from the error.
QString Portal::getOnce(Endpoint endpoint)
{
    return mainClient().getText(url(endpoint));
}

// Unlike getOnce, this reports a failure in the returned attempt, so the caller must look at its
// outcome. neverSent() then tells whether the form can be sent again without arriving twice.
HttpAttempt Portal::postOnce(Endpoint endpoint, const FormFields &fields)
{
    return mainClient().postOnce(url(endpoint), fields.encoded());
}

// This is the same client that getOnce and postOnce use, so a time-out, proxy or disconnect
// applied through this reference affects them too.
HttpClient &Portal::mainClient()
{
    return m_connection.MainClient();
}

HttpClient &Portal::downloadClient()
{
    return m_connection.DownloadClient();
}
