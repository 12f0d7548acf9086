/*
 * Checks the two lines of text that a RequestFailure makes of a failed request. Each case fills in
 * what is known about the failure, the HTTP status, Qt's error code, a waiting time or a time-out,
 * and names the sentence and the detail expected from it. The address is the same throughout, so
 * the lines differ only by the kind of failure.
 */
#include "core/connection/RequestFailure.h"

#include <gtest/gtest.h>

namespace {

// Each way a request can fail is one sentence of what happened and what to do, with the address
// and the technical reason on the line below.
TEST(RequestFailureTest, EachFailureInOneSentenceWithTheDetailBelow)
{
    struct Case
    {
        // 0 means that no HTTP answer came; the sentence then depends on the network error.
        int status;
        QNetworkReply::NetworkError error;
        // Seconds as text, set only for the 429 case, where they end up in the sentence.
        const char *retryAfter;
        // Also seconds as text. When set, the cancelled request is reported as a time-out.
        const char *timedOutAfter;
        const char *sentence;
        const char *detail;
    };
    // 502 and 503 share a sentence because waiting helps with both, while 500 has its own. A
    // refused connection and an unknown host also read alike; a failed TLS handshake does not, as
    // checking the internet connection would not help there.
    const Case cases[] = {
        { 401, QNetworkReply::AuthenticationRequiredError, "", "",
          "Kundennummer oder Passwort ist falsch.", "HTTP-Status 401" },
        { 403, QNetworkReply::ContentAccessDenied, "", "",
          "Der Server erlaubt diesen Zugriff nicht. Bitte wenden Sie sich an Ihren Großhändler.",
          "HTTP-Status 403" },
        { 404, QNetworkReply::ContentNotFoundError, "", "",
          "Der Server kennt diese Adresse nicht. Bitte wenden Sie sich an Ihren Großhändler.",
          "HTTP-Status 404" },
        { 429, QNetworkReply::UnknownContentError, "3", "",
          "Zu viele falsche Anmeldungen; die nächste wird in 3 Sekunden angenommen.",
          "HTTP-Status 429" },
        { 500, QNetworkReply::InternalServerError, "", "",
          "Auf dem Server ist ein Fehler aufgetreten. Bitte versuchen Sie es später noch einmal.",
          "HTTP-Status 500" },
        { 502, QNetworkReply::UnknownServerError, "", "",
          "Der Server ist im Moment nicht erreichbar (Wartung oder Überlastung). Bitte versuchen "
          "Sie es in einigen Minuten noch einmal.",
          "HTTP-Status 502" },
        { 503, QNetworkReply::ServiceUnavailableError, "", "",
          "Der Server ist im Moment nicht erreichbar (Wartung oder Überlastung). Bitte versuchen "
          "Sie es in einigen Minuten noch einmal.",
          "HTTP-Status 503" },
        { 0, QNetworkReply::OperationCanceledError, "", "20",
          "Der Server hat nicht innerhalb von 20 Sekunden geantwortet. Bitte prüfen Sie Ihre "
          "Internetverbindung oder versuchen Sie es später noch einmal.",
          "keine Antwort" },
        { 0, QNetworkReply::ConnectionRefusedError, "", "",
          "Keine Verbindung zum Server. Bitte prüfen Sie Ihre Internetverbindung; bleibt der "
          "Fehler bestehen, wenden Sie sich an Ihren Großhändler.",
          "Qt-Text" },
        { 0, QNetworkReply::HostNotFoundError, "", "",
          "Keine Verbindung zum Server. Bitte prüfen Sie Ihre Internetverbindung; bleibt der "
          "Fehler bestehen, wenden Sie sich an Ihren Großhändler.",
          "Qt-Text" },
        { 0, QNetworkReply::SslHandshakeFailedError, "", "",
          "Eine sichere Verbindung zum Server kam nicht zustande. Bitte wenden Sie sich an Ihren "
          "Großhändler.",
          "Qt-Text" },
    };
    for (const Case &c : cases) {
        // A new object for each case, so that no waiting time carries over to the next.
        RequestFailure failure;
        failure.address = QStringLiteral("https://portal.example/programm/test.php");
        failure.httpStatus = c.status;
        failure.networkError = c.error;
        // Set in every case, though just the last three show it: an HTTP status or a time-out must
        // take its place in the detail.
        failure.technical = QStringLiteral("Qt-Text");
        failure.retryAfter = QString::fromLatin1(c.retryAfter);
        failure.timedOutAfter = QString::fromLatin1(c.timedOutAfter);
        const QStringList lines = failure.text().split(u'\n');
        // Checked before the lines are taken by index; a further line break in a sentence would
        // fail here.
        ASSERT_EQ(lines.size(), 2) << c.sentence;
        EXPECT_EQ(lines[0], QString::fromUtf8(c.sentence));
        EXPECT_EQ(lines[1],
                  QStringLiteral("Adresse: https://portal.example/programm/test.php (%1)")
                      .arg(QString::fromUtf8(c.detail)));
    }
}

} // namespace
