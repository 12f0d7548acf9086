#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class AnswerRecord;
class Prompts;
class StringGrid;
class Portal;
class TDatenModul;

// The delivery addresses the portal keeps for the dealer, listed on the editor's page
// "Adressen", and the one chosen for a project.
class DeliveryAddresses
{
public:
    // Columns: 0 ID (hidden), 1 Name, 2 Strasse, 3 PLZ, 4 Ort, 5 Telefon; header row 0.
    static constexpr int kColumns = 6;
    static constexpr int ColumnId = 0;
    static const QStringList &headers();

    // The address chosen: its record and the text of the delivery address memo.
    struct Choice
    {
        qlonglong id = 0;
        QString text;
    };

    explicit DeliveryAddresses(Portal &portal);

    // Fills the list: a header row and one row per address, or one empty row when there is
    // none or the portal answered with an error (its message has been shown).
    void load(StringGrid &grid);
    // The address of this record for the project. Throws AnswerError for an answer without a
    // record ID.
    Choice choose(const QString &addressId, const QString &lockIdentity);

    // The memo lines: name; street; an empty line; postcode and city with its district; the
    // country unless it is Germany.
    static QString addressText(const AnswerRecord &record);

private:
    Portal &m_portal;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
};
