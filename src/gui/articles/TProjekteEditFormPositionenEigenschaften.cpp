#include "gui/articles/TProjekteEditFormPositionenEigenschaften.h"

#include "gui/common/TypeAheadGuard.h"

#include <QPushButton>

TProjekteEditFormPositionenEigenschaften::TProjekteEditFormPositionenEigenschaften(QWidget *parent)
    : PropertiesDialog(QStringLiteral("&OK"), QStringLiteral("&Abbrechnen"), Labels::Trimmed,
                       parent)
{
    connect(OKButton, &QPushButton::clicked, this, [this] { Confirmed = true; });
    connect(AbbrechenButton, &QPushButton::clicked, this, [this] { Confirmed = false; });
    // It comes up while the dealer may still be typing the position: his Return is no "OK".
    new TypeAheadGuard(*this);
}

bool TProjekteEditFormPositionenEigenschaften::askPositionProperties(PropertySheet &sheet)
{
    // Left from the previous call otherwise, and closing the dialog by its frame would count as
    // confirmed.
    Confirmed = false;
    showChoices(sheet);
    exec();
    readChoices(sheet);
    return Confirmed;
}
