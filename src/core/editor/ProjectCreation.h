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

    struct Created
    {
        qlonglong id = 0;
        // Found in the projects list after the create's answer was lost: the one project that fits
        // and was not there before, but not known to be this create's. It is opened as one from
        // the list, so that the portal's lock decides whether it is this workstation's.
        bool foundInList = false;
    };
    // The new project; nothing when the portal did not create it, or when that is not known;
    // the dealer has been told, with the portal's reason when it gave one.
    std::optional<Created> create(const NewProject &project);

private:
    struct ListedProject
    {
        qlonglong id = 0;
        QString designation;
        QString komission;
        QString sachbearbeiter;
    };
    std::optional<Created> notCreated(const QString &reason);
    std::optional<Created> lookForNewProject(const NewProject &project,
                                             const QSet<qlonglong> &before, const QString &lost);
    // The newest projects, newest first.
    static FormFields newestProjectsFields();
    static QList<ListedProject> listedProjects(const QString &text);

    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
};
