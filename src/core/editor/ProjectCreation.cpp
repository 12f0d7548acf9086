#include "core/editor/ProjectCreation.h"

#include "core/answers/Answer.h"
#include "core/common/Prompts.h"
#include "core/connection/CheckAnswer.h"
#include "core/connection/FormFields.h"
#include "core/connection/Portal.h"
#include "core/connection/TDatenModul3.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kPath = Portal::path(Portal::Endpoint::ProjectCreate);

} // namespace

ProjectCreation::ProjectCreation(Portal &portal)
    : m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
{
}

std::optional<qlonglong> ProjectCreation::create(const NewProject &project)
{
    const QString text = m_portal.post(
        Portal::Endpoint::ProjectCreate,
        { { QStringLiteral("benutzer"), m_datenModul.Benutzer },
          { QStringLiteral("dokumentenbezeichnung"), QString::number(project.type) },
          { QStringLiteral("komission"), project.komission },
          { QStringLiteral("sachbearbeiter"), project.sachbearbeiter },
          { QStringLiteral("lieferart"), QString::number(project.lieferart) } });
    const Answer answer(text, kPath);
    const AnswerRecord record = answer.header();
    const auto id = record.number("ErstelltID");
    if (record.hasField(QStringLiteral("Erstellt"))
        && record.field("Erstellt") == QStringLiteral("1") && id)
        return id;
    const QString reason = ServerMessage(record);
    m_prompts.message(QStringLiteral("Projekt erstellen"),
                      reason.isEmpty()
                          ? QStringLiteral("Das Projekt wurde nicht erstellt.")
                          : QStringLiteral("Das Projekt wurde nicht erstellt: %1").arg(reason));
    return std::nullopt;
}
