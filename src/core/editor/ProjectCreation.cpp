#include "core/editor/ProjectCreation.h"

#include "core/answers/Answer.h"
#include "core/answers/CheckAnswer.h"
#include "core/common/Prompts.h"
#include "core/connection/FormFields.h"
#include "core/connection/PortalPaths.h"
#include "core/connection/TDatenModul3.h"
#include "core/settings/TDatenModul.h"

namespace {

const QString kPath = PortalPaths::Projects + QStringLiteral("projekte_erstellen.php");

} // namespace

ProjectCreation::ProjectCreation(TDatenModul &datenModul, TDatenModul3 &datenModul3,
                                 Prompts &prompts)
    : m_datenModul(datenModul)
    , m_datenModul3(datenModul3)
    , m_prompts(prompts)
{
}

std::optional<qlonglong> ProjectCreation::create(const NewProject &project)
{
    const QString text = m_datenModul3.PostWithRetry(
        m_datenModul.Webroot + kPath,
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
