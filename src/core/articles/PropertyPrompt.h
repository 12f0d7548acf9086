#pragma once

class PropertySheet;

// Asks the dealer for the properties of a position: the project editor reaches the properties
// dialog through this, so that pricing stays testable without windows.
class PropertyPrompt
{
public:
    virtual ~PropertyPrompt() = default;
    // Shows the choices; afterwards they hold what the dialog showed when it closed. True when
    // the dealer confirmed with "OK".
    virtual bool askPositionProperties(PropertySheet &sheet) = 0;
};
