#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <algorithm>

// The warnings the program logs while this lives, for a test to look into; they still reach the
// test's output.
class CapturedWarnings
{
public:
    CapturedWarnings() { s_previous = qInstallMessageHandler(&capture); }
    ~CapturedWarnings()
    {
        qInstallMessageHandler(s_previous);
        s_messages.clear();
    }
    CapturedWarnings(const CapturedWarnings &) = delete;
    CapturedWarnings &operator=(const CapturedWarnings &) = delete;

    bool contain(const QString &part) const
    {
        return std::any_of(s_messages.cbegin(), s_messages.cend(),
                           [&](const QString &message) { return message.contains(part); });
    }

private:
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg)
            s_messages.append(message);
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QList<QString> s_messages;
};
