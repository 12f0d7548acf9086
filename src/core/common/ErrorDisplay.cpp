#include "core/common/ErrorDisplay.h"

#include "core/answers/Errors.h"
#include "core/common/Log.h"
#include "core/common/Prompts.h"

#include <QString>

namespace {

const QString kCaption = QStringLiteral("Fehler");

void show(Prompts &prompts, const QString &text) noexcept
{
    try {
        qCWarning(lcCommon).noquote() << "shown to the dealer:" << text;
        prompts.message(kCaption, text);
    } catch (...) {
        // Nothing is left to tell the dealer with; the handler is abandoned all the same.
    }
}

} // namespace

bool runGuarded(Prompts &prompts, const std::function<void()> &handler) noexcept
{
    try {
        handler();
        return true;
    } catch (const QuendraError &error) {
        show(prompts, error.message());
    } catch (const std::exception &error) {
        show(prompts, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        show(prompts, QStringLiteral("Ein unbekannter Fehler ist aufgetreten."));
    }
    return false;
}
