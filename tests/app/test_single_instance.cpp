// One copy at a time: the lock itself and where it lies, a holder that
// crashed, a lock that cannot be taken, and the real program started beside
// a running copy; SIGTERM ends the program as a normal close does. Started
// from a folder that holds a canvas library, the program never loads it.
#include "TempHome.h"
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test runs in a temporary home; SetUp makes its runtime folder, the place where the first
// test expects the lock file to lie.
class SingleInstance : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Home.file(QStringLiteral("runtime")))); }

    // The program beside this test (or AProgram), on the offscreen platform
    // with one simulated document camera, in the temporary home.
    void StartProgram(QProcess &AProcess, const QString &AProgram = {})
    {
        // Starting from the system environment keeps the variables the temporary home has set, and
        // adds the offscreen platform and one simulated camera given as name|id|mode.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("OVILEN_SIMULATED_CAMERAS"),
                   QStringLiteral("Doc Cam|usb#VID_0000&PID_2003#one|640x480 MJPG 30"));
        AProcess.setProcessEnvironment(env);
        // Standard error is read on its own, since the log lines the tests look for are written
        // there.
        AProcess.setProcessChannelMode(QProcess::SeparateChannels);
        // An empty AProgram means the ovilen binary in this test's own folder.
        AProcess.start(AProgram.isEmpty()
                           ? QCoreApplication::applicationDirPath() + QStringLiteral("/ovilen")
                           : AProgram,
                       {});
        ASSERT_TRUE(AProcess.waitForStarted(10000));
    }
    // Waits for the first frame, then ends the program with SIGTERM; its
    // standard error.
    QByteArray RunUntilFirstFrameThenTerminate(QProcess &AProcess)
    {
        // readAllStandardError returns only what came since the last read, so the text is gathered
        // into log; the wait also stops when the program ends, so an early exit fails at once
        // instead of after 30 s.
        QByteArray log;
        const bool shown = QTest::qWaitFor(
            [&] {
                log += AProcess.readAllStandardError();
                return log.contains("first frame shown") ||
                       AProcess.state() == QProcess::NotRunning;
            },
            30000);
        // shown alone is also true when the program ended early, so the log is checked again.
        EXPECT_TRUE(shown && log.contains("first frame shown")) << log.constData();
        ::kill(pid_t(AProcess.processId()), SIGTERM);
        EXPECT_TRUE(AProcess.waitForFinished(20000));
        EXPECT_EQ(AProcess.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(AProcess.exitCode(), 0);
        // What the program wrote while closing is added to the text returned.
        return log + AProcess.readAllStandardError();
    }
    QString DataFolder() const { return Home.documents() + QStringLiteral("/Ovilen"); }

    TempHome Home;
};

TEST_F(SingleInstance, TheLockIsExclusiveAndFreedWhenItsHolderGoes)
{
    const QString name = QStringLiteral("OvilenTestLock");
    {
        const TSingleInstance first(name);
        ASSERT_TRUE(first.Acquired());
        EXPECT_EQ(first.FileName(), Home.file(QStringLiteral("runtime/OvilenTestLock.lock")));
        // A second object in the same process is refused too, so the lock belongs to the object
        // that took it, not to the process.
        const TSingleInstance second(name);
        EXPECT_FALSE(second.Acquired());
        EXPECT_EQ(second.State(), TSingleInstance::TState::HeldElsewhere);
    }
    // first and second went out of scope at the closing brace, which frees the lock for a new
    // taker.
    const TSingleInstance again(name);
    EXPECT_TRUE(again.Acquired());
}

TEST_F(SingleInstance, AHolderThatWasKilledLeavesNoStaleLock)
{
    const QString name = QStringLiteral("OvilenCrashLock");
    // The pipe makes the parent wait until the child holds the lock, so the refusal below cannot
    // come before the child has locked.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child takes the lock, reports 1 or 0, then pause() keeps it alive until it is killed;
    // std::_Exit leaves the forked copy without running the test framework's cleanup.
    if (child == 0) {
        const TSingleInstance held(name);
        const char byte = held.Acquired() ? 1 : 0;
        [[maybe_unused]] auto n = ::write(ready[1], &byte, 1);
        ::pause();
        std::_Exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    EXPECT_FALSE(TSingleInstance(name).Acquired());
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(TSingleInstance(name).Acquired());
}

TEST_F(SingleInstance, ASecondStartEndsSilentlyAtOnce)
{
    // Made with the default name, the same lock the program takes, so the started copy finds it
    // held.
    const TSingleInstance running;
    ASSERT_TRUE(running.Acquired());
    QProcess second;
    StartProgram(second);
    // The second copy must end by itself within 10 s, with code 0 and without ever showing a
    // frame.
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAllStandardError().contains("first frame shown"));
    // It made nothing: not even the data folder.
    EXPECT_FALSE(QFileInfo::exists(DataFolder()));
}

TEST_F(SingleInstance, SigtermEndsTheRunningCopyAsANormalCloseDoes)
{
    QProcess program;
    StartProgram(program);
    QByteArray log;
    const bool shown = QTest::qWaitFor(
        [&] {
            log += program.readAllStandardError();
            return log.contains("first frame shown") || program.state() == QProcess::NotRunning;
        },
        30000);
    ASSERT_TRUE(shown && log.contains("first frame shown")) << log.constData();
    // While it runs, the lock is taken.
    EXPECT_FALSE(TSingleInstance().Acquired());
    // There is no settings file while the program runs; the one that exists after SIGTERM shows
    // that the normal close, which writes it, was taken.
    ASSERT_FALSE(QFileInfo::exists(DataFolder() + QStringLiteral("/Ovilen.cfg")));

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(DataFolder() + QStringLiteral("/Ovilen.cfg")));
    EXPECT_TRUE(TSingleInstance().Acquired());
}

TEST_F(SingleInstance, WithoutARuntimeFolderTheLockIsInTheUsersOwnCache)
{
    const QString name = QStringLiteral("OvilenTestLock");
    const QString cache = Home.file(QStringLiteral(".cache/Ovilen"));
    // Four cases: the variable unset, empty, relative, or naming a folder that does not exist;
    // every one falls back to the cache folder in the home.
    const char *const runtimes[] = {nullptr, "", "relative/runtime", "/no/such/runtime"};
    for (const char *runtime : runtimes) {
        // The trace names the case, "(unset)" when there is no value, in each failure.
        SCOPED_TRACE(runtime ? runtime : "(unset)");
        if (runtime)
            qputenv("XDG_RUNTIME_DIR", runtime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        const TSingleInstance first(name);
        // A failed take prints its Error() text.
        ASSERT_TRUE(first.Acquired()) << first.Error().toStdString();
        EXPECT_EQ(first.FileName(), cache + QStringLiteral("/OvilenTestLock.lock"));
        // The cache folder must give no read or write right to the group or to others.
        EXPECT_EQ(QFileInfo(cache).permissions() &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());
        // A second lock taken in the same case is refused, so the fallback really locks.
        EXPECT_EQ(TSingleInstance(name).State(), TSingleInstance::TState::HeldElsewhere);
    }
}

// Messages of the program's log category while an object lives.
class AppLogCapture
{
public:
    AppLogCapture()
    {
        Messages.clear();
        Previous = qInstallMessageHandler(&AppLogCapture::Handler);
    }
    ~AppLogCapture() { qInstallMessageHandler(Previous); }
    static inline QStringList Messages;

private:
    static void Handler(QtMsgType, const QMessageLogContext &AContext, const QString &AText)
    {
        // A message may come without a category, which is skipped.
        if (AContext.category && QByteArray(AContext.category) == "ovilen.app")
            Messages << AText;
    }
    static inline QtMessageHandler Previous = nullptr;
};

TEST_F(SingleInstance, ALockThatCannotBeTakenIsLoggedAndTheProgramStartsAnyway)
{
    // A folder where the lock file should be: it can be neither opened nor
    // locked, whoever runs the test.
    const QString blocked = Home.file(QStringLiteral("runtime/OvilenBlockedLock.lock"));
    // mkpath makes a folder at the very path where the lock file would go.
    ASSERT_TRUE(QDir().mkpath(blocked));
    {
        const AppLogCapture log;
        const TSingleInstance lock(QStringLiteral("OvilenBlockedLock"));
        EXPECT_EQ(lock.State(), TSingleInstance::TState::Failed);
        EXPECT_FALSE(lock.Error().isEmpty());
        // Exactly one log line comes from the failure, and it names the blocked path.
        ASSERT_EQ(AppLogCapture::Messages.size(), 1);
        EXPECT_TRUE(AppLogCapture::Messages.first().contains(blocked));
    }

    // The same is done for the program's own lock name, so the started program cannot take its
    // lock; it must still reach its first frame and log "single-instance lock".
    ASSERT_TRUE(
        QDir().mkpath(TSingleInstance::LockFileName(QLatin1String(TSingleInstance::LockName))));
    QProcess program;
    StartProgram(program);
    const QByteArray log = RunUntilFirstFrameThenTerminate(program);
    EXPECT_TRUE(log.contains("single-instance lock")) << log.constData();
}

TEST_F(SingleInstance, TheCanvasLibraryInTheCurrentFolderIsNeverLoaded)
{
    // The planted library runs when it is loaded.
    const QString mark = Home.file(QStringLiteral("planted-ran"));
    // The library reads the mark's path from this variable and creates that file when it is
    // loaded.
    qputenv("OVILEN_PLANTED_MARK", QFile::encodeName(mark));
    // Loading it here once proves it does make the mark; the mark is removed right after, so only
    // a load by the program could bring it back.
    void *planted = ::dlopen(PLANTED_DIR "/libKARVOCanvas.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(planted, nullptr) << ::dlerror();
    ::dlclose(planted);
    ASSERT_TRUE(QFile::remove(mark));

    // A copy of the program with its skin and no canvas library beside it,
    // started from the folder that holds the planted one.
    const QString folder = Home.file(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString built = QCoreApplication::applicationDirPath();
    // Only the executable and Resource.rcc are copied, so no canvas library lies in the program's
    // own folder.
    for (const char *file : {"ovilen", "Resource.rcc"})
        ASSERT_TRUE(
            QFile::copy(built + u'/' + QLatin1String(file), folder + u'/' + QLatin1String(file)))
            << file;
    QProcess program;
    // The working folder is the one that holds the planted library.
    program.setWorkingDirectory(QStringLiteral(PLANTED_DIR));
    StartProgram(program, folder + QStringLiteral("/ovilen"));
    const QByteArray log = RunUntilFirstFrameThenTerminate(program);
    // The program has already ended, so the variable can go now.
    qunsetenv("OVILEN_PLANTED_MARK");
    EXPECT_FALSE(QFileInfo::exists(mark)) << "the planted library was loaded";
    // The program logs that it found no canvas library and still shows its first frame.
    EXPECT_TRUE(log.contains("no canvas library in")) << log.constData();
}

} // namespace
