#pragma once

#include <QString>
#include <optional>

class Prompts;
class Portal;
class TDatenModul;

// Creates a quote or an order on the portal, as the dialog "Projekt erstellen" asks for it.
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

    // The new project's id; nothing when the portal did not create it, which the dealer has
    // been told, with the portal's reason when it gave one.
    std::optional<qlonglong> create(const NewProject &project);

private:
    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
};
