#include "SharedPortalEnvironment.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// Network replies need an event loop, fonts and painting a Gui application object; widgets are
// not linked, so these tests show that the core runs without them.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new SharedPortalEnvironment);
    return RUN_ALL_TESTS();
}
