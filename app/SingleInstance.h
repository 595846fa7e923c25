#pragma once

#include <QString>

// The rule that one copy of the program runs at a time: an exclusive lock
// (flock) on "<runtime folder>/<name>.lock", taken without waiting. The
// kernel drops the lock when the process ends in any way, a crash included,
// so a stale file never blocks a later start.
//
// The runtime folder is $XDG_RUNTIME_DIR (an absolute path to a folder);
// without it, the folder "Ovilen" in the user's own cache folder
// ($XDG_CACHE_HOME, or ~/.cache), never a shared folder such as /tmp, where
// another user could hold the name.
class TSingleInstance
{
public:
    static constexpr const char *LockName = "Ovilen2018-02-27";

    enum class TState
    {
        Acquired,      // this process holds the lock
        HeldElsewhere, // another copy holds it
        Failed,        // the lock could not be taken for another reason (logged)
    };

    // Tries to take the lock named AName.
    explicit TSingleInstance(const QString &AName = QLatin1String(LockName));
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance &) = delete;
    TSingleInstance &operator=(const TSingleInstance &) = delete;

    TState State() const { return FState; }
    bool Acquired() const { return FState == TState::Acquired; }
    QString FileName() const { return FFileName; }
    // Why the lock failed (the system's words), for State() Failed.
    QString Error() const { return FError; }

    static QString LockFileName(const QString &AName);

private:
    QString FFileName;
    TState FState = TState::Failed;
    QString FError;
    int FFd = -1;
};
