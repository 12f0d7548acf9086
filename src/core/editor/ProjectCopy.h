#pragma once

#include "core/connection/Portal.h"
#include "core/editor/PositionEditing.h"
#include "core/editor/PositionPricing.h"
#include "core/editor/ProjectCreation.h"
#include "core/editor/ProjectHeader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ArticlePicker;
class PositionGrid;
class PropertyPrompt;
class StringGrid;

// Makes a new project from one the dealer has: an order from a quote, or a duplicate of the
// same kind. The source is only read, without taking its lock. The new project gets the header
// fields the dealer entered and every position, each article priced anew as pasting prices it,
// through the portal's create, header save and positions save; nothing is ordered.
class ProjectCopy
{
public:
    enum class Kind { AsOrder, Duplicate };

    struct Copied
    {
        qlonglong project = 0;
        // The positions as the copy filled them, when the portal did not save them or the copy
        // was cut short: shown unsaved, the dealer can mend what the portal refused and save
        // them.
        QList<QStringList> unsavedRows;
        // The header fields the dealer entered, when the portal may not have them.
        std::optional<ProjectHeader> unsavedHeader;
        // The new project was found in the list after a lost create (ProjectCreation::Created).
        bool foundInList = false;
    };
    // Hears how many of the source's positions are in the new project so far.
    using Progress = std::function<void(int done, int total)>;

    ProjectCopy(Portal &portal, PropertyPrompt &propertyPrompt, ArticlePicker &picker);

    // The new project; nothing when none was created. Every failure has been shown with the
    // portal's message: a refused price of an article in the report at the end, the rest as it
    // happens. A project created but not filled as the source is has been reported with its
    // number, for the dealer to finish or delete.
    std::optional<Copied> copy(qlonglong sourceId, Kind kind, const Progress &progress = {});

    // A new project of the kind of the one the work was kept for, to hold that work where it
    // cannot go back into its own project: the header fields and rows are handed over unsaved.
    std::optional<Copied> keep(const ProjectHeader &kept, const QList<QStringList> &rows);

    // The command's caption: "Als Bestellung übernehmen", "Duplizieren".
    static QString commandName(Kind kind);
    // Whether a project of this designation is a quote, the kind that becomes an order.
    static bool isQuote(const QString &designation);

private:
    // What the new project did not get.
    struct Shortfall
    {
        QString unpriced; // articles that kept the source's amount
        QString unsaved; // why the header or the positions are not on the portal
        bool handOver = false; // the rows made are handed over unsaved
    };
    Shortfall fill(qlonglong projectId, const ProjectHeader &source,
                   const StringGrid &sourcePositions, PositionGrid &positions,
                   const Progress &progress);
    void report(Kind kind, qlonglong projectId, const Shortfall &shortfall, bool rowsHandedOver);
    // Whether a project the create made, or seems to have made, is this workstation's to fill;
    // the dealer has been told when it is not.
    bool ours(const ProjectCreation::Created &created);

    Portal &m_portal;
    Prompts &m_prompts;
    PositionPricing m_pricing;
    PositionEditing m_editing;
};
