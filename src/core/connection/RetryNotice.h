#pragma once

#include <QObject>
#include <QString>

// The small window that tells the dealer the server keeps him waiting and lets him give up.
// The window side shows it; the request code only asks whether the dealer cancelled.
//
// Waits nest: a request made while another one waits opens a wait of its own. The notice
// belongs to the outermost wait: an inner one updates its text but neither hides it nor
// clears a cancellation, so the dealer's "Abbrechen" reaches every wait that is open.
class RetryNotice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Marks a wait for an answer for its lifetime.
    class Wait
    {
    public:
        explicit Wait(RetryNotice &notice)
            : m_notice(notice)
        {
            if (m_notice.m_waits++ == 0)
                m_notice.m_cancelled = false;
        }
        ~Wait()
        {
            if (--m_notice.m_waits > 0)
                return;
            if (m_notice.m_shown)
                m_notice.hideNotice();
            m_notice.m_shown = false;
            m_notice.m_cancelled = false;
        }
        Wait(const Wait &) = delete;
        Wait &operator=(const Wait &) = delete;

    private:
        RetryNotice &m_notice;
    };

    // Shows the notice with this reason, or puts the reason into the notice already shown.
    void show(const QString &reason)
    {
        if (m_shown) {
            updateNotice(reason);
            return;
        }
        m_shown = true;
        showNotice(reason);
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
    int m_waits = 0;
    bool m_shown = false;
    bool m_cancelled = false;
};
