#pragma once

#include <QString>
#include <optional>

// Asks the dealer for the text of a text position: the commands reach the text dialog through
// this, so that they stay testable without windows.
class TextPrompt
{
public:
    virtual ~TextPrompt() = default;
    // The text as the dealer left it, lines separated by CR LF; nothing when he cancelled.
    virtual std::optional<QString> editText(const QString &text) = 0;
};
