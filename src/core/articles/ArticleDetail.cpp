/*
 * Fetches one article's details from the portal and turns the answer into plain data for display.
 * Loading goes from raw text through the parsed header record to decoded fields, and stops early
 * when the portal refuses. The description page and the picture are separate steps that the caller
 * starts with values from the loaded data. No article is remembered between calls.
 */
#include "core/articles/ArticleDetail.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/common/Prompts.h"
#include "core/connection/CheckAnswer.h"
#include "core/connection/FormFields.h"
#include "core/connection/HttpClient.h"
#include "core/connection/Portal.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kPath = Portal::path(Portal::Endpoint::ArticleDetail);

} // namespace

ArticleDetail::ArticleDetail(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
{
}

// Ends in one of three ways: an empty answer throws AnswerError, a refusal is shown to the user
// and gives nothing, and anything else gives the filled data.
std::optional<ArticleData> ArticleDetail::load(qlonglong articleId)
{
    const FormFields fields { { QStringLiteral("id"), QString::number(articleId) },
                              { QStringLiteral("benutzer"), m_datenModul.Benutzer },
                              { QStringLiteral("bearbeiter"), m_datenModul.bearbeiter() } };
    const QString text = m_portal.post(Portal::Endpoint::ArticleDetail, fields);
    // Checked before parsing, so that a blank answer is reported as such.
    if (text.trimmed().isEmpty())
        throw AnswerError(QStringLiteral("Die Antwort von %1 ist leer; der Artikel kann nicht "
                                         "angezeigt werden.")
                              .arg(kPath));
    const Answer answer(text, kPath);
    const AnswerRecord record = answer.header();
    // A Fehler that is no number, empty or missing, counts as 0: only another number refuses.
    if (record.number("Fehler").value_or(0) != 0) {
        const QString message = ServerMessage(record);
        // A refusal without a message of its own shows the raw answer, so the user is not left
        // with an empty window.
        m_prompts.answerError(message.isEmpty() ? text : message);
        return std::nullopt;
    }
    ArticleData article;
    article.artikelnummer = record.field("Artikelnummer");
    article.favourite = record.number("Favorit").value_or(0) != 0;
    article.beschreibung = DecodeEntities(record.field("Beschreibung"));
    article.preisart = record.field("Preisart");
    article.definitions = PropertyDefinitions::fromEncoded(record.field("ListenCode"));
    // The replacement runs on the decoded text and catches the line break pair still spelled as
    // numeric entities, which the HTML page needs as a tag.
    article.description = DecodeEntities(record.field("WebshopBeschreibung"))
                              .replace(QStringLiteral("&#10;&#13;"), QStringLiteral("<br>"));
    article.picture = DecodeEntities(record.field("WebshopBild"));
    return article;
}

QString ArticleDetail::writeDescription(qlonglong articleId, const QString &html) const
{
    QString file
        = m_datenModul.CacheDir + u'/' + QString::number(articleId) + QStringLiteral(".htm");
    // The charset line comes first because the bytes after it are UTF-8 and a page opened from
    // disk has no HTTP header to say so.
    saveFileAtomically(file, QByteArrayLiteral("<meta charset=\"utf-8\">\n") + html.toUtf8());
    return file;
}

QImage ArticleDetail::picture(const QString &fileName)
{
    const HttpAttempt attempt = m_portal.downloadClient().get(
        m_portal.url(Portal::Endpoint::ProductPictures, fileName), kMaxPictureBytes);
    // A failed download is not reported; it gives the same null image as data that QImage cannot
    // decode.
    if (!attempt.succeeded())
        return {};
    return QImage::fromData(attempt.body);
}

void ArticleDetail::setFavourite(qlonglong articleId, bool favourite)
{
    // The wanted state selects the endpoint, so the request carries just the id. The answer is not
    // looked at.
    m_portal.post(favourite ? Portal::Endpoint::FavouriteAdd : Portal::Endpoint::FavouriteRemove,
                  { { QStringLiteral("artikelid"), QString::number(articleId) } });
}
