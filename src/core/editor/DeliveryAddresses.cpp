/*
 * Fetches the dealer's delivery addresses from the portal into a grid and turns a chosen one into
 * an ID and memo text. load() requests the list and writes one row per address, with the ID in
 * column 0. choose() takes an address ID, requests that single record and passes it to
 * addressText(), which works from the record alone. Both requests name the user held in the data
 * module.
 */
#include "core/editor/DeliveryAddresses.h"

#include "core/answers/Answer.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kDetailPath = Portal::path(Portal::Endpoint::AddressDetail);
const QString kLineBreak = QStringLiteral("\r\n");

} // namespace

const QStringList &DeliveryAddresses::headers()
{
    static const QStringList captions { QString(),
                                        QStringLiteral("Name"),
                                        QStringLiteral("Strasse"),
                                        QStringLiteral("PLZ"),
                                        QStringLiteral("Ort"),
                                        QStringLiteral("Telefon") };
    return captions;
}

DeliveryAddresses::DeliveryAddresses(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
{
}

void DeliveryAddresses::load(StringGrid &grid)
{
    // The row count includes the header: 2 means the captions and one blank row.
    const auto reset = [&](int rows) {
        grid.refill(rows, 1, [&] {
            for (int column = 0; column < kColumns; ++column)
                grid.setCell(column, 0, headers()[column]);
        });
    };
    // Done before the request, so that an error or an empty list leaves the blank row and not the
    // addresses of an earlier load.
    reset(2);
    const std::unique_ptr<Answer> listed = m_portal.postChecked(
        Portal::Endpoint::Addresses, { { QStringLiteral("benutzer"), m_datenModul.Benutzer } });
    if (!listed)
        return;
    const Answer &answer = *listed;
    // The smaller of the announced and the received count, so that no record past the end is read.
    // With 5 announced and 4 records present, count is 3, and records 1 to 3 fill rows 1 to 3
    // below the captions.
    const int count = qMin(answer.header().integerField(QStringLiteral("Datensaetze")),
                           answer.recordCount() - 1);
    if (count <= 0)
        return;
    reset(count + 1);
    for (int row = 1; row <= count; ++row) {
        const AnswerRecord record = answer.record(row);
        grid.setCell(ColumnId, row, record.field("ID"));
        grid.setCell(1, row, DecodeEntitiesLine(record.field("Name")));
        grid.setCell(2, row, record.field("Strasse"));
        grid.setCell(3, row, record.field("PLZ"));
        grid.setCell(4, row, record.field("Ort"));
        grid.setCell(5, row, DecodeEntitiesLine(record.field("Telefon")));
    }
}

DeliveryAddresses::Choice DeliveryAddresses::choose(const QString &addressId,
                                                    const QString &lockIdentity)
{
    const Answer answer(m_portal.post(Portal::Endpoint::AddressDetail,
                                      { { QStringLiteral("id"), addressId },
                                        { QStringLiteral("benutzer"), m_datenModul.Benutzer },
                                        { QStringLiteral("bearbeiter"), lockIdentity } }),
                        kDetailPath);
    const AnswerRecord record = answer.header();
    // The ID returned is the one the answer names, not the one asked for, so an answer without it
    // cannot become a Choice.
    const auto id = record.number("ID");
    if (!id)
        throw AnswerError(QStringLiteral("Die Antwort von %1 nennt keine Adresse (\"ID\" fehlt "
                                         "oder ist keine Zahl).")
                              .arg(kDetailPath));
    return { *id, addressText(record) };
}

QString DeliveryAddresses::addressText(const AnswerRecord &record)
{
    // A field the record lacks counts as empty; its line break or space is still written, so the
    // memo keeps its layout.
    const auto decoded = [&](const QString &name) {
        return record.hasField(name) ? DecodeEntities(record.field(name)) : QString();
    };
    QString city = decoded(QStringLiteral("Ort"));
    if (record.hasField(QStringLiteral("Ortsteil"))) {
        const QString district = record.field("Ortsteil").trimmed();
        if (!district.isEmpty())
            city += u' ' + district; // as sent, not decoded
    }
    // With PLZ "12345", Ort "Bonn" and Ortsteil " Mitte " the city line reads "12345 Bonn Mitte".
    QString text = decoded(QStringLiteral("Name")) + kLineBreak + decoded(QStringLiteral("Strasse"))
        + kLineBreak + kLineBreak + decoded(QStringLiteral("PLZ")) + u' ' + city;
    // Compared exactly and after decoding, so "DE" would still get a line of its own.
    const QString country = decoded(QStringLiteral("Land"));
    if (!country.isEmpty() && country != QStringLiteral("Deutschland"))
        text += kLineBreak + country;
    return text;
}
