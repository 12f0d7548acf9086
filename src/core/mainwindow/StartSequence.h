#pragma once

#include <QString>

class Portal;

// What the program decides once the dealer has logged in: the proxy the settings name, the
// version file refreshed from the portal, and whether the data must be updated before the
// catalogues and brochures can be shown.
class StartSequence
{
public:
    explicit StartSequence(Portal &portal);

    struct Decision
    {
        bool haveLocalData = false; // a version file of an earlier update is in place
        bool needsUpdate = true;
    };
    Decision afterLogin();
    // The news the portal shows the dealer, in one attempt; throws RequestError.
    QString news();

private:
    // A version file the portal sends that is none is reported; the local one stays in use.
    void refreshVersionFile();

    Portal &m_portal;
};
