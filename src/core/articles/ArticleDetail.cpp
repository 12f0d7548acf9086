#include "core/articles/ArticleDetail.h"

#include "core/answers/Answer.h"
#include "core/answers/CheckAnswer.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/connection/FormFields.h"
#include "core/connection/HttpClient.h"
#include "core/connection/PortalPaths.h"
#include "core/connection/TDatenModul3.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kPath = PortalPaths::Articles + QStringLiteral("artikel_anzeigen_detail.php");

} // namespace

ArticleDetail::ArticleDetail(TDatenModul &datenModul, TDatenModul3 &datenModul3, Prompts &prompts)
    : m_datenModul(datenModul)
    , m_datenModul3(datenModul3)
    , m_prompts(prompts)
{
}

std::optional<ArticleData> ArticleDetail::load(qlonglong articleId)
{
    const FormFields fields { { QStringLiteral("id"), QString::number(articleId) },
                              { QStringLiteral("benutzer"), m_datenModul.Benutzer },
                              { QStringLiteral("bearbeiter"), m_datenModul.bearbeiter() } };
    const QString text = m_datenModul3.PostWithRetry(m_datenModul.Webroot + kPath, fields);
    if (text.trimmed().isEmpty())
        throw AnswerError(QStringLiteral("Die Antwort von %1 ist leer; der Artikel kann nicht "
                                         "angezeigt werden.")
                              .arg(kPath));
    if (CheckAnswer(text, m_prompts))
        return std::nullopt;
    const Answer answer(text, kPath);
    const AnswerRecord record = answer.header();
    ArticleData article;
    article.artikelnummer = record.field("Artikelnummer");
    article.favourite = record.number("Favorit").value_or(0) != 0;
    article.beschreibung = DecodeEntities(record.field("Beschreibung"));
    article.preisart = record.field("Preisart");
    article.definitions = PropertyDefinitions::fromEncoded(record.field("ListenCode"));
    article.description = DecodeEntities(record.field("WebshopBeschreibung"))
                              .replace(QStringLiteral("&#10;&#13;"), QStringLiteral("<br>"));
    article.picture = DecodeEntities(record.field("WebshopBild"));
    return article;
}

QString ArticleDetail::writeDescription(qlonglong articleId, const QString &html) const
{
    const QString file
        = m_datenModul.CacheDir + u'/' + QString::number(articleId) + QStringLiteral(".htm");
    saveFileAtomically(file, QByteArrayLiteral("<meta charset=\"utf-8\">\n") + html.toUtf8());
    return file;
}

QImage ArticleDetail::picture(const QString &fileName)
{
    const HttpAttempt attempt = m_datenModul3.DownloadClient().get(
        m_datenModul.Webroot + QStringLiteral("/anlagen/produktbilder/") + fileName,
        kMaxPictureBytes);
    if (!attempt.succeeded())
        return {};
    return QImage::fromData(attempt.body);
}

void ArticleDetail::setFavourite(qlonglong articleId, bool favourite)
{
    const QString path = favourite ? QStringLiteral("artikel_favoriten_hinzufuegen.php")
                                   : QStringLiteral("artikel_favoriten_loeschen.php");
    m_datenModul3.PostWithRetry(m_datenModul.Webroot + PortalPaths::Articles + path,
                                { { QStringLiteral("artikelid"), QString::number(articleId) } });
}
