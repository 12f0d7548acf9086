#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Keeps a second instance of the program from editing a project this one edits, whichever user
// of the computer starts it and whatever home folder it has: the portal knows a workstation only
// as dealer@computer, so two instances on one computer would both hold its lock. A lock file in
// a folder every user of the computer sees, named after the dealer, the portal and the project.
class ProjectInstanceLock
{
public:
    // folder: where the lock files of this computer are (machineWideFolder()).
    ProjectInstanceLock(const QString &folder, const QString &dealer, const QString &portal,
                        qlonglong projectId);
    ~ProjectInstanceLock();

    // A folder that every user of this computer can write to and sees the same: the system's
    // folder for lock files on Linux, the folder of all users' program data on Windows.
    static QString machineWideFolder();
    // The start of the names of the files kept there for a dealer on a portal:
    // "QuendraTellaro-K10001-<digest of the portal>-"; the project's id and an ending follow.
    static QString namePrefix(const QString &dealer, const QString &portal);

    enum class Outcome {
        Taken,
        HeldElsewhere, // by another instance: holder() says which
        NotWritable, // the folder takes no lock file: nothing keeps a second instance out
    };
    // Takes the lock for as long as this object lives. A lock file that another computer left (a
    // folder shared over the network) is taken over: whether its holder still runs cannot be seen
    // from here, and the portal's lock, which the caller holds, says that this workstation edits
    // the project.
    Outcome take();
    // "Prozessnummer 4711 auf BUERO-PC".
    QString holder() const;

    const QString &filePath() const { return m_file; }

private:
    QString m_file;
    std::unique_ptr<QLockFile> m_lock;
};
