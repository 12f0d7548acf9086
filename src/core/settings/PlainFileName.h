#pragma once

#include <QString>

// A name the server supplies, reduced to a plain file name that stays inside its folder: no
// separators, control characters, characters Windows forbids, "." or "..", reserved device
// names, trailing dots or blanks, or more than 200 characters.
QString plainFileName(const QString &name);

// The file name proposed for a document of this designation: the portal's replacements of
// SafeFileName, then reduced as every name the server supplies.
QString proposedFileName(const QString &designation);
