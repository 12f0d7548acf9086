/*
 * Turns the portal's header record into a ProjectHeader and that back into the fields of the save
 * request, and answers who may edit the project or give its lock back. The two address texts are
 * decoded by fromRecord() and encoded again by saveFields(), so code in between handles plain
 * text. The remaining texts are taken as the record delivers them.
 */
#include "core/editor/ProjectHeader.h"

#include "core/answers/Answer.h"
#include "core/answers/Codes.h"
#include "core/answers/TextHelpers.h"
#include "core/connection/FormFields.h"

namespace {

// Blanks and control characters at both ends go.
QString trimmedAddress(const QString &encoded)
{
    // Decoding comes first, so that a blank or line break written as an entity at either end is
    // trimmed too.
    const QString text = DecodeEntities(encoded);
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    // The bound is first, not 0: for a text of nothing but blanks both ends meet and the result is
    // empty.
    while (last > first && text[last - 1] <= u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

std::optional<ProjectHeader> ProjectHeader::fromRecord(const AnswerRecord &record)
{
    // A record without a readable Fehler counts as free of errors.
    if (record.number("Fehler").value_or(0) != 0)
        return std::nullopt;
    ProjectHeader header;
    header.KundenID = record.number("KundenID").value_or(0);
    header.AdressID = record.number("AdressID").value_or(0);
    header.IstAbgeschlossen = record.number("IstAbgeschlossen").value_or(0) != 0;
    header.Dokumentenbezeichnung = record.field("Dokumentenbezeichnung");
    header.Datum = record.field("Datum");
    header.Komission = record.field("Komission");
    header.Sachbearbeiter = record.field("Sachbearbeiter");
    const qlonglong delivery = record.number("Lieferart").value_or(0);
    // The range is checked before narrowing to int, so a huge number cannot wrap into a valid
    // index. With a list of three types, 2 would stay 2, while 3 and -1 would become 0.
    header.Lieferart = delivery >= 0 && delivery < kDeliveryTypes.size() ? int(delivery) : 0;
    header.Bearbeiter = record.field("Bearbeiter");
    header.Kundenanschrift = trimmedAddress(record.field("Kundenanschrift"));
    header.Adressanschrift = trimmedAddress(record.field("Adressanschrift"));
    return header;
}

FormFields ProjectHeader::saveFields(qlonglong projectId, const QString &benutzer,
                                     const QString &betragNetto) const
{
    // Bearbeiter and IstAbgeschlossen are not sent. The net amount comes from the caller, as the
    // header does not hold it.
    return { { QStringLiteral("id"), QString::number(projectId) },
             { QStringLiteral("benutzer"), benutzer },
             { QStringLiteral("kundenid"), QString::number(KundenID) },
             { QStringLiteral("adressid"), QString::number(AdressID) },
             { QStringLiteral("dokumentenbezeichnung"), Dokumentenbezeichnung },
             { QStringLiteral("komission"), Komission },
             { QStringLiteral("sachbearbeiter"), Sachbearbeiter },
             { QStringLiteral("datum"), DateToServer(Datum) },
             { QStringLiteral("lieferart"), QString::number(Lieferart) },
             { QStringLiteral("kundenanschrift"), EncodeEntities(Kundenanschrift) },
             { QStringLiteral("adressanschrift"), EncodeEntities(Adressanschrift) },
             { QStringLiteral("betragnetto"),
               FormatNumberTextDot(QStringLiteral("0.00"), betragNetto, numberLocale()) } };
}

// Customer, closed state and lock holder also stay those of the target.
void ProjectHeader::takeEnteredFields(const ProjectHeader &from)
{
    Komission = from.Komission;
    Sachbearbeiter = from.Sachbearbeiter;
    Lieferart = from.Lieferart;
    AdressID = from.AdressID;
    Kundenanschrift = from.Kundenanschrift;
    Adressanschrift = from.Adressanschrift;
}

bool ProjectHeader::readOnlyFor(const QString &lockIdentity, bool justCreated) const
{
    // justCreated sets aside the question of the holder, not that of a closed project. If
    // Bearbeiter is "12@PC1" and the identity "12@pc1", the project is read only here, yet
    // heldBy() still lets the lock be given back.
    return IstAbgeschlossen || (!justCreated && Bearbeiter != lockIdentity);
}

bool ProjectHeader::heldBy(const QString &lockIdentity) const
{
    return Bearbeiter.toLower() == lockIdentity.toLower();
}
