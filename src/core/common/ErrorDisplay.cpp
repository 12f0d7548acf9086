#include "core/common/ErrorDisplay.h"

#include "core/answers/Errors.h"
#include "core/common/Log.h"
#include "core/common/Prompts.h"

#include <QString>

namespace {

const QString kCaption = QStringLiteral("Fehler");
// A fault of the program itself: the dealer learns what it means for him, the words of the
// library that threw go below.
const QString kInternalFault
    = QStringLiteral("Im Programm ist ein Fehler aufgetreten; die Aktion wurde abgebrochen. Bitte "
                     "versuchen Sie es noch einmal; bleibt der Fehler bestehen, wenden Sie sich an "
                     "Ihren Großhändler.");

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
        show(prompts,
             kInternalFault + QStringLiteral("\nDetails: ") + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        show(prompts, kInternalFault);
    }
    return false;
}
