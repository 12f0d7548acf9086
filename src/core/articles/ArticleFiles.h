#pragma once

#include <QByteArray>
#include <QString>

class Portal;
class Prompts;
class TDatenModul;

// The files the wholesaler keeps for an article: attachments and product pictures, opened from
// a local copy below the program folder or saved where the dealer says.
class ArticleFiles
{
public:
    enum class Kind { Attachment, Picture };

    // A file larger than this is no attachment of an article.
    static constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

    explicit ArticleFiles(Portal &portal);

    // "/anlagen/artikel/" or "/anlagen/produktbilder/", the id, "_", the name percent-encoded
    // (a "/" in it stays the folder it always was): a "#", "?" or "%" in it is part of the
    // name, not of the address.
    static QString serverPath(Kind kind, qlonglong id, const QString &originalName);
    // The preview of a picture.
    static QString previewPath(qlonglong id, const QString &originalName);
    // The name the local copy gets: the server's name reduced to a plain file name, with
    // ".jpeg" written ".jpg".
    static QString localFileName(const QString &originalName);
    // True only for documents, pictures, texts, tables and office documents; anything else
    // could run code or fetch from the network when opened, and is kept, not opened.
    static bool opensSafely(const QString &fileName);

    // Fetches the file, keeps it in the article's own folder below "Anlagen/Artikel" or
    // "Anlagen/Produktbilder" (two articles' files of the same name are different files) and
    // opens it with the desktop's program; returns the local path. Throws RequestError or
    // FileError.
    QString open(Kind kind, qlonglong articleId, qlonglong id, const QString &originalName);
    // Asks where to save the file, the server's name proposed; fetches and writes it there.
    // Returns the path, or nothing when the dealer cancelled.
    QString saveAs(Kind kind, qlonglong id, const QString &originalName);

private:
    void fetch(Kind kind, qlonglong id, const QString &originalName, const QString &file);

    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
};
