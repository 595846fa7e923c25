/*
 * Takes the program's single-instance lock. The constructor picks the lock's folder and creates it
 * when it is missing, then opens the lock file and tries an exclusive flock without waiting. The
 * result is one of three states. On success the descriptor stays open in FFd for the object's
 * whole life, because closing it is what releases the lock.
 */
#include "app/SingleInstance.h"

#include "app/AppLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder of the user's own that the lock goes into.
QString LockFolder()
{
    // The runtime folder counts only when it is an absolute path to an existing folder; an empty,
    // relative or missing value falls back to the cache location.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Ovilen");
}

} // namespace

QString TSingleInstance::LockFileName(const QString &AName)
{
    return LockFolder() + u'/' + AName + QLatin1String(".lock");
}

TSingleInstance::TSingleInstance(const QString &AName)
    : FFileName(LockFileName(AName))
{
    const QString folder = QFileInfo(FFileName).absolutePath();
    // The 0700 mode is set only on a folder this call has just created; a folder that already
    // exists keeps its mode. A failed mkpath is left for open to report.
    if (!QFileInfo(folder).isDir() && QDir().mkpath(folder))
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    // O_NOFOLLOW makes the open fail when the lock name is a symbolic link. O_CLOEXEC keeps the
    // descriptor, and with it the lock, from passing into programs this process starts.
    const int fd = ::open(QFile::encodeName(FFileName).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        FError = QString::fromLocal8Bit(std::strerror(errno));
    } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        FFd = fd;
        FState = TState::Acquired;
        return;
    } else if (errno == EWOULDBLOCK) {
        ::close(fd);
        FState = TState::HeldElsewhere;
        return;
    } else {
        FError = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
    }
    // Only the two error branches reach this line, with FState still at its default Failed.
    qCWarning(lcApp).noquote() << "the single-instance lock" << FFileName
                               << "cannot be taken:" << FError;
}

TSingleInstance::~TSingleInstance()
{
    // Closing the descriptor releases the lock; the file stays for the next
    // start (removing it would race with a starting copy).
    if (FFd >= 0)
        ::close(FFd);
}
