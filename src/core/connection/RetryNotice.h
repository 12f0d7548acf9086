#pragma once

#include <QObject>
#include <QString>

// The small window that tells the dealer a request is being repeated and lets him give up.
// The window side shows it; the request loop only asks whether the dealer cancelled.
class RetryNotice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void begin(const QString &reason)
    {
        m_cancelled = false;
        m_shown = true;
        showNotice(reason);
    }
    void update(const QString &reason) { updateNotice(reason); }
    void end()
    {
        if (m_shown)
            hideNotice();
        m_shown = false;
    }
    bool isShown() const { return m_shown; }
    bool isCancelled() const { return m_cancelled; }

    // Called by the window when the dealer presses "Abbrechen".
    void requestCancel()
    {
        m_cancelled = true;
        Q_EMIT cancelRequested();
    }

Q_SIGNALS:
    void cancelRequested();

protected:
    virtual void showNotice(const QString &reason) = 0;
    virtual void updateNotice(const QString &reason) = 0;
    virtual void hideNotice() = 0;

private:
    bool m_cancelled = false;
    bool m_shown = false;
};
