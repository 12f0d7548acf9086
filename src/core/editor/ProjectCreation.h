#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class FormFields;
class Prompts;
class Portal;
class TDatenModul;

// Creates a quote or an order on the portal, as the dialog "Projekt erstellen" asks for it. The
// create is sent once: when its answer is lost, the new project is looked for in the projects
// list rather than made a second time.
class ProjectCreation
{
public:
    struct NewProject
    {
        int type = 0; // 0 "Angebot", 1 "Bestellung"
        QString komission;
        QString sachbearbeiter;
        int lieferart = 0;
    };

    explicit ProjectCreation(Portal &portal);

    // The new project's id; nothing when the portal did not create it, or when that is not
    // known; the dealer has been told, with the portal's reason when it gave one.
    std::optional<qlonglong> create(const NewProject &project);

private:
    struct ListedProject
    {
        qlonglong id = 0;
        QString designation;
        QString komission;
        QString sachbearbeiter;
    };
    std::optional<qlonglong> notCreated(const QString &reason);
    std::optional<qlonglong> lookForNewProject(const NewProject &project,
                                               const QSet<qlonglong> &before, const QString &lost);
    // The newest projects, newest first.
    static FormFields newestProjectsFields();
    static QList<ListedProject> listedProjects(const QString &text);

    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
};
