#pragma once

#include <QNetworkReply>
#include <QString>

// A request that brought no usable answer, told as the dealer understands it: one sentence of
// what happened and what to do, and below it the address and the technical reason.
struct RequestFailure
{
    QString address;
    int httpStatus = 0; // 0: no HTTP answer came
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    QString technical; // Qt's reason for a failed transfer
    QString retryAfter; // the seconds the portal asks to wait before the next login (429)
    QString timedOutAfter; // the seconds waited, when the time-out ended the request

    QString text() const;
};

// A failure's text inside a sentence of another message ("… war nicht zu lesen (…)"): its
// lines joined into one.
QString inSentence(QString failureText);
// What happened, without what to do: the first sentence of a failure's text, for a message that
// gives advice of its own ("Auf dem Server ist ein Fehler aufgetreten").
QString whatHappened(const QString &failureText);
// The lines of a failure's text below its sentences: the address and the technical reason.
QString failureDetails(const QString &failureText);
