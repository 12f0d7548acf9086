#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

// Memo text ready for a QTextLayout: line breaks as line separators and, for memos that allow
// HTML tags, the styles of <b>, <i>, <u>, <s>, <sub>, <sup> and <font color=…> as format
// ranges. Anything else that looks like a tag is printed as it stands.
struct RichText
{
    QString text;
    QList<QTextLayout::FormatRange> formats;

    static RichText plain(const QString &text);
    static RichText fromHtml(const QString &html);
};
