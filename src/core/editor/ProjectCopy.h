#pragma once

#include "core/common/CollectingPrompts.h"
#include "core/connection/Portal.h"
#include "core/editor/PositionEditing.h"
#include "core/editor/PositionPricing.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ArticlePicker;
class PropertyPrompt;
class StringGrid;
struct ProjectHeader;

// Makes a new project from one the dealer has: an order from a quote, or a duplicate of the
// same kind. The source is only read, without taking its lock. The new project gets the header
// fields the dealer entered and every position, each article priced anew as pasting prices it,
// through the portal's create, header save and positions save; nothing is ordered.
class ProjectCopy
{
public:
    enum class Kind { AsOrder, Duplicate };

    struct Result
    {
        std::optional<qlonglong> project; // nothing when no project was created
        // A created project that did not get everything; the dealer has been told so, with its
        // number, and should see it.
        bool complete = false;
    };
    // Hears how many of the source's positions are in the new project so far.
    using Progress = std::function<void(int done, int total)>;

    ProjectCopy(Portal &portal, PropertyPrompt &propertyPrompt, ArticlePicker &picker);

    // Every failure has been shown with the portal's message: a refused price of an article
    // in the report at the end, with the others of the copy, and the rest as it happens.
    Result copy(qlonglong sourceId, Kind kind, const Progress &progress = {});

    // The command's caption: "Als Bestellung übernehmen", "Duplizieren".
    static QString commandName(Kind kind);
    // Whether a project of this designation is a quote, the kind that becomes an order.
    static bool isQuote(const QString &designation);

private:
    // Fills the created project; what it is missing, empty when nothing.
    QStringList fill(qlonglong projectId, const ProjectHeader &source,
                     const StringGrid &sourcePositions, const Progress &progress);
    QString describeUnpriced(const StringGrid &grid, const QList<int> &rows);

    Portal &m_portal;
    Prompts &m_prompts;
    // Pricing the positions anew keeps the portal's refusals for the report.
    CollectingPrompts m_pricingPrompts;
    Portal m_pricingPortal;
    PositionPricing m_pricing;
    PositionEditing m_editing;
};
