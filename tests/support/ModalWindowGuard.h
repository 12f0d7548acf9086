#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

// A test that fails while a modal window it opened is up would wait in that window's event loop
// until CTest kills it, and say nothing of why. After a failure, every modal window is closed
// until the test ends, so that its loop returns and the test reports.
class ModalWindowGuard : public ::testing::EmptyTestEventListener
{
public:
    ModalWindowGuard()
    {
        m_closer.setInterval(100);
        QObject::connect(&m_closer, &QTimer::timeout, &m_closer,
                         &ModalWindowGuard::closeModalWindows);
    }

    void OnTestPartResult(const ::testing::TestPartResult &result) override
    {
        if (result.failed() && !m_closer.isActive())
            m_closer.start(); // from the event loop, once the failing code has returned to it
    }
    void OnTestEnd(const ::testing::TestInfo &) override { m_closer.stop(); }

    static void closeModalWindows()
    {
        // A window may open another on closing; a few rounds end any such chain.
        for (int round = 0; round < 10; ++round) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->done(QDialog::Rejected);
            else
                modal->close();
        }
    }

private:
    QTimer m_closer;
};
