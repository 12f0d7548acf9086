/*
 * Fetches the news as plain text and, when the answer was cut at kMaxBytes, tidies the torn end
 * and adds a notice.
 */
#include "core/mainwindow/News.h"

#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"

QString News::fetch(Portal &portal)
{
    const HttpAttempt answer = portal.mainClient().get(portal.url(Portal::Endpoint::News),
                                                       kMaxBytes, HttpClient::BeyondCap::Cut);
    QString text = HttpClient::textOf(answer);
    if (!answer.cut)
        return text;
    // The cut may have split a character.
    while (text.endsWith(QChar::ReplacementCharacter))
        text.chop(1);
    // The notice gives the limit in kB: 256 * 1024 / 1024 is 256.
    return text
        + QStringLiteral("\n\n[Die Neuigkeiten sind länger als %1 kB; hier endet, was angezeigt "
                         "wird.]")
              .arg(kMaxBytes / 1024);
}
