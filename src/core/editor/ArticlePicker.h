#pragma once

#include <QList>
#include <QString>

// Lets the dealer choose articles in the article browser: the editor reaches the picker through
// this, so that position editing stays testable without windows.
class ArticlePicker
{
public:
    virtual ~ArticlePicker() = default;
    // The articles chosen for what the dealer typed ("*" as wildcard; empty: no search), in the
    // browser's order; none when the dealer left without choosing.
    virtual QList<qlonglong> pickArticles(const QString &typed) = 0;
};
