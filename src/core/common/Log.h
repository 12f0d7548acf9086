#pragma once

#include <QLoggingCategory>
#include <QString>

// One logging category per subsystem that logs, so that a log line says where it came from and a
// subsystem's messages can be switched on alone (QT_LOGGING_RULES="quendra.connection.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcCommon)
Q_DECLARE_LOGGING_CATEGORY(lcConnection)
Q_DECLARE_LOGGING_CATEGORY(lcEditor)
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

// Qt's messages go to the log file "<folder>/QuendraTellaro.log" as well as to stderr. A file
// that grows past its limit is moved aside to ".1" (the older ones to ".2" and ".3") when the
// program starts. A fatal message or a crash signal writes its reason to the file before the
// program ends. Returns false, and leaves stderr alone in charge, when the file cannot be opened.
class Log
{
public:
    static constexpr qint64 kMaxFileSize = 1024 * 1024;
    static constexpr int kKeptFiles = 3;

    static bool start(const QString &folder);
    // Closes the file and gives the messages back to Qt's own handler.
    static void stop();
    static QString filePath(const QString &folder);
};
