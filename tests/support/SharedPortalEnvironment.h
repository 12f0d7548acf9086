#pragma once

#include "PortalSession.h"

#include <gtest/gtest.h>

// Stops a portal the tests started while the application object still exists.
class SharedPortalEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { stopSharedPortal(); }
};
