#pragma once

#include <QStringList>

// Codes shared by the projects list, the create dialog, the settings and the editor: a code is
// sent as decimal text and is the index of its text in these lists.
inline const QStringList kProjectTypes { QStringLiteral("Angebot"), QStringLiteral("Bestellung") };
inline const QStringList kDeliveryTypes { QStringLiteral("Paketdienst"),
                                          QStringLiteral("Abholung in Kettmar"),
                                          QStringLiteral("Abholung in Olsbrück") };
