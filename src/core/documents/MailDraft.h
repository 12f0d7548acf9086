#pragma once

#include <QDateTime>
#include <QString>

// Hands a document to the dealer's mail program as the attachment of a new message, through the
// desktop's standard way (on Linux desktops `xdg-email`). Another platform adds its own here.
namespace MailDraft {

// Files handed over are kept this long, so that a draft can still be sent; a mail program may
// read its attachment only when the message goes out.
constexpr int kKeptDays = 14;

// A name of its own for every file handed over: designation, project number, commission and
// the time. Reduced to a plain file name without what the helper's hand-over to some mail
// programs reads as a separator or quote (',', ''', and the marks of an address).
QString fileName(const QString &designation, qlonglong projectId, const QString &komission,
                 const QDateTime &at);
// Designation, project number and commission; never empty, which the helper would refuse.
QString subject(const QString &designation, qlonglong projectId, const QString &komission);
// Removes the files this program handed over more than kKeptDays before `now`, by the time in
// their names; other files stay.
void clearOld(const QString &folder, const QDateTime &now);

// Starts the helper that opens a new message with the subject and the file attached, without
// waiting for it: started for a mail program that was not running, it may wait until that
// program ends. False when it could not be started.
bool open(const QString &file, const QString &subject);

} // namespace MailDraft
