/*
 * Runs the window tests under one QApplication, with the shared portal as global environment and a
 * listener for stuck modal windows.
 */
#include "ModalWindowGuard.h"
#include "SharedPortalEnvironment.h"
#include "gui/common/ModalWindows.h"

#include <QApplication>
#include <gtest/gtest.h>

// Windows and network replies need an application object and its event loop.
int main(int argc, char *argv[])
{
    // Set before the application object, which chooses its platform while being built.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    holdIdleWorkWhileModal();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new SharedPortalEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalWindowGuard);
    return RUN_ALL_TESTS();
}
