#include "core/common/ErrorDisplay.h"

#include "ScriptedPrompts.h"
#include "core/answers/Errors.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

// What a failed action shows: the program's own errors as they are worded, anything else as a
// fault of the program with the library's words below, never those words alone.
TEST(ErrorDisplayTest, AFailureIsShownInWordsForTheDealer)
{
    const QString fault = QStringLiteral(
        "Im Programm ist ein Fehler aufgetreten; die Aktion wurde abgebrochen. Bitte versuchen "
        "Sie es noch einmal; bleibt der Fehler bestehen, wenden Sie sich an Ihren Großhändler.");
    const std::pair<std::function<void()>, QString> cases[] = {
        { [] { throw QuendraError(QStringLiteral("Die Vorlage fehlt.")); },
          QStringLiteral("Die Vorlage fehlt.") },
        { [] { throw std::runtime_error("basic_string::_M_create"); },
          fault + QStringLiteral("\nDetails: basic_string::_M_create") },
        { [] { throw std::bad_alloc(); }, fault + QStringLiteral("\nDetails: std::bad_alloc") },
        { [] { throw 42; }, fault },
    };
    for (const auto &[failure, shown] : cases) {
        ScriptedPrompts prompts;
        EXPECT_FALSE(runGuarded(prompts, failure));
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Fehler"));
        EXPECT_EQ(prompts.messages[0].text, shown);
    }
    ScriptedPrompts prompts;
    EXPECT_TRUE(runGuarded(prompts, [] {}));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

} // namespace
