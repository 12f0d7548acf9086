/*
 * Turns a failed request into German text for the dealer and takes that text apart again. The text
 * method picks one cause (time-out, HTTP error status or network error), fetches its wording from
 * the two helpers above it and puts the address and technical detail on a second line. The free
 * functions below rely on that shape: advice and cause before the first line break, details after
 * it. Nothing here keeps state between calls.
 */
#include "core/connection/RequestFailure.h"

namespace {

const QString kTryLater = QStringLiteral("Bitte versuchen Sie es später noch einmal.");

QString statusSentence(int status, const QString &retryAfter)
{
    switch (status) {
    case 401:
        return QStringLiteral("Kundennummer oder Passwort ist falsch.");
    case 403:
        return QStringLiteral("Der Server erlaubt diesen Zugriff nicht. Bitte wenden Sie sich an "
                              "Ihren Großhändler.");
    case 404:
        return QStringLiteral("Der Server kennt diese Adresse nicht. Bitte wenden Sie sich an "
                              "Ihren Großhändler.");
    case 429:
        // The portal refuses logins for a while after too many wrong ones, and says how long.
        if (retryAfter.isEmpty())
            return QStringLiteral("Zu viele falsche Anmeldungen. ") + kTryLater;
        // The wait is inserted as the text it came as, without parsing; only an exact "1" gets the
        // singular wording.
        return retryAfter == u"1"
            ? QStringLiteral("Zu viele falsche Anmeldungen; die nächste wird in 1 Sekunde "
                             "angenommen.")
            : QStringLiteral("Zu viele falsche Anmeldungen; die nächste wird in %1 Sekunden "
                             "angenommen.")
                  .arg(retryAfter);
    case 502:
    case 503:
    case 504:
        return QStringLiteral("Der Server ist im Moment nicht erreichbar (Wartung oder "
                              "Überlastung). Bitte versuchen Sie es in einigen Minuten noch "
                              "einmal.");
    default:
        break;
    }
    // Reached only by statuses without a case of their own: 500 or 505 counts as a server error,
    // 418 as a refused request.
    if (status >= 500)
        return QStringLiteral("Auf dem Server ist ein Fehler aufgetreten. ") + kTryLater;
    return QStringLiteral("Der Server hat die Anfrage abgelehnt. Bitte wenden Sie sich an Ihren "
                          "Großhändler, wenn es so bleibt.");
}

QString networkSentence(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("Keine Verbindung zum Server. Bitte prüfen Sie Ihre "
                              "Internetverbindung; bleibt der Fehler bestehen, wenden Sie sich an "
                              "Ihren Großhändler.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Der Server hat die Verbindung unterbrochen. ") + kTryLater;
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Eine sichere Verbindung zum Server kam nicht zustande. Bitte "
                              "wenden Sie sich an Ihren Großhändler.");
    default:
        return QStringLiteral("Die Anfrage an den Server ist fehlgeschlagen. ") + kTryLater;
    }
}

} // namespace

QString RequestFailure::text() const
{
    QString sentence;
    QString detail;
    // The order decides which cause is told: a recorded time-out wins over a status, and a status
    // below 400, including 0, falls through to the network error.
    if (!timedOutAfter.isEmpty()) {
        sentence = QStringLiteral("Der Server hat nicht innerhalb von %1 Sekunden geantwortet. "
                                  "Bitte prüfen Sie Ihre Internetverbindung oder versuchen Sie es "
                                  "später noch einmal.")
                       .arg(timedOutAfter);
        detail = QStringLiteral("keine Antwort");
    } else if (httpStatus >= 400) {
        sentence = statusSentence(httpStatus, retryAfter);
        detail = QStringLiteral("HTTP-Status %1").arg(httpStatus);
    } else {
        sentence = networkSentence(networkError);
        detail = technical;
    }
    // Both values go in with one arg call, so a percent sequence in the address is not mistaken
    // for a place marker.
    return sentence + u'\n' + QStringLiteral("Adresse: %1 (%2)").arg(address, detail);
}

QString inSentence(QString failureText)
{
    return failureText.replace(u'\n', u' ');
}

QString whatHappened(const QString &failureText)
{
    const QString sentences = failureText.section(u'\n', 0, 0);
    // The first full stop followed by a space ends the sentence, so "Auf dem Server ist ein Fehler
    // aufgetreten. Bitte …" is cut before "Bitte". A lone sentence, as for 401, has no such spot
    // and is taken whole, its final full stop chopped below.
    const qsizetype end = sentences.indexOf(QStringLiteral(". "));
    QString first = end < 0 ? sentences : sentences.left(end);
    if (first.endsWith(u'.'))
        first.chop(1);
    return first.trimmed();
}

// Gives an empty string when the text has no line break; further breaks within the details are
// kept.
QString failureDetails(const QString &failureText)
{
    return failureText.section(u'\n', 1).trimmed();
}
