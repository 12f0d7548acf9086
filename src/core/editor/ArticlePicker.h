#pragma once

#include <QList>
#include <QString>

// What the article browser is opened with when it serves as a picker.
struct ArticleSearch
{
    // The search shown: the text as typed ("*" as wildcard) in this field. With no text the
    // browser keeps the search it shows.
    QString text;
    QString field;
    // Limits the list, for example to the accessories of an article; the search then starts
    // empty. Taken back when the browser closes.
    QString userFilter;
};

// Lets the dealer choose articles in the article browser: the editor reaches the picker through
// this, so that position editing stays testable without windows.
class ArticlePicker
{
public:
    virtual ~ArticlePicker() = default;
    // The articles chosen, in the browser's order; none when the dealer left without choosing.
    virtual QList<qlonglong> pickArticles(const ArticleSearch &search) = 0;
    // One article, for the multi-entry: the one double-clicked or chosen with Return; 0 when
    // the dealer left without choosing.
    virtual qlonglong pickArticle(const ArticleSearch &search) = 0;
};
