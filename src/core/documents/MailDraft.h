#pragma once

#include <QString>

// Hands a file to the dealer's mail program as the attachment of a new message, through the
// desktop's standard way (on Linux desktops `xdg-email`). Another platform adds its own here.
namespace MailDraft {

// Opens a new message with the subject and the file attached. Waits, without blocking the
// windows, until the desktop's helper has started the mail program or given up. False when no
// mail program could be started.
bool open(const QString &file, const QString &subject);

} // namespace MailDraft
