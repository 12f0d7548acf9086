#pragma once

#include "core/articles/PropertyPrompt.h"
#include "gui/articles/PropertiesDialog.h"

// The properties of a position, for the project editor and the multi-entry dialog.
class TProjekteEditFormPositionenEigenschaften : public PropertiesDialog, public PropertyPrompt
{
    Q_OBJECT

public:
    explicit TProjekteEditFormPositionenEigenschaften(QWidget *parent = nullptr);

    bool askPositionProperties(PropertySheet &sheet) override;

    bool Confirmed = false;
};
