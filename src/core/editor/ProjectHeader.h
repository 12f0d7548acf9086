#pragma once

#include <QString>
#include <optional>

class AnswerRecord;
class FormFields;

// The header of a project as the editor shows it and saves it back.
struct ProjectHeader
{
    qlonglong KundenID = 0;
    qlonglong AdressID = 0; // the delivery address chosen; 0 for none
    bool IstAbgeschlossen = false;
    QString Dokumentenbezeichnung;
    QString Datum; // day.month.year
    QString Komission;
    QString Sachbearbeiter;
    int Lieferart = 0; // the index of the delivery type
    QString Bearbeiter; // the lock identity of the workstation that holds the project
    QString Kundenanschrift; // decoded
    QString Adressanschrift; // decoded

    // From record 0 of the header answer; nothing when its Fehler is not 0. Numbers that are
    // none read as 0; a delivery type outside the list as the first.
    static std::optional<ProjectHeader> fromRecord(const AnswerRecord &record);

    // The header save request, fields in their order; empty ones are left out.
    FormFields saveFields(qlonglong projectId, const QString &benutzer,
                          const QString &betragNetto) const;

    // Takes what the dealer writes into a header of another project besides its designation and
    // date: commission, clerk, delivery type and address, the address texts.
    void takeEnteredFields(const ProjectHeader &from);

    // Opened from the projects list, a project another workstation holds (case counts) is only
    // shown; a closed one always.
    bool readOnlyFor(const QString &lockIdentity, bool justCreated) const;
    // Whether the lock is this workstation's to give back, compared in lower case.
    bool heldBy(const QString &lockIdentity) const;
};
