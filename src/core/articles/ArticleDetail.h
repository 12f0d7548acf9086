#pragma once

#include "core/articles/PropertyDefinitions.h"

#include <QImage>
#include <QString>
#include <optional>

class Prompts;
class Portal;
class TDatenModul;

// What the detail window shows of an article.
struct ArticleData
{
    QString artikelnummer;
    bool favourite = false;
    QString beschreibung; // decoded
    QString preisart; // "1" to "4"; which dimensions the price depends on
    PropertyDefinitions definitions;
    QString description; // the long description as HTML
    QString picture; // the picture's file name below the product pictures; empty for none
};

// One article as the portal describes it, its long description kept as a page in the cache,
// its picture, and the dealer's favourite mark.
class ArticleDetail
{
public:
    // Far above any product photograph.
    static constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;

    explicit ArticleDetail(Portal &portal);

    // Nothing when the portal answered with an error: the error window has shown its message.
    std::optional<ArticleData> load(qlonglong articleId);
    // Writes the description to "Cache/<id>.htm" as UTF-8, its charset declared, replacing the
    // last one; returns the file. Throws FileError.
    QString writeDescription(qlonglong articleId, const QString &html) const;
    // The picture, or a null image when it is missing or no picture; the rest of the article
    // is shown either way.
    QImage picture(const QString &fileName);
    void setFavourite(qlonglong articleId, bool favourite);

private:
    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
};
