#pragma once

#include "core/connection/RetryNotice.h"

#include <QDialog>
#include <QPointer>

class QLabel;

// A small modal window while the server keeps the dealer waiting (a slow answer, an attempt being
// repeated), with "Abbrechen" to give up.
class RetryDialog : public RetryNotice
{
    Q_OBJECT

public:
    explicit RetryDialog(QWidget *parent = nullptr);
    ~RetryDialog() override;

    QDialog &window() { return *m_window; }

protected:
    void showNotice(const QString &reason) override;
    void updateNotice(const QString &reason) override;
    void hideNotice() override;

private:
    QPointer<QDialog> m_window;
    QLabel *m_reason;
};
