#include "launch/ProcessStart.h"

#include "base/Error.h"
#include "launch/EngineWatcher.h"
#include "launch/SystemEngineWatch.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Everything the new process needs, built before fork: between fork and exec only
// async-signal-safe calls are allowed, so nothing may be allocated or converted there.
struct ExecImage {
    QByteArray program;
    QByteArray folder;
    std::vector<QByteArray> arguments;
    std::vector<QByteArray> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
    sigset_t noSignalsBlocked;
    struct sigaction defaultAction;
};

std::vector<char*> pointersTo(std::vector<QByteArray>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (QByteArray& bytes : strings)
        pointers.push_back(bytes.data());
    pointers.push_back(nullptr);
    return pointers;
}

void prepare(ExecImage& image, const QString& program, const QStringList& arguments,
             const QString& workingFolder) {
    const QDir folder(workingFolder);
    image.program = QFile::encodeName(QDir::cleanPath(folder.absoluteFilePath(program)));
    image.folder = QFile::encodeName(folder.absolutePath());
    image.arguments.push_back(image.program);
    for (const QString& argument : arguments)
        image.arguments.push_back(argument.toLocal8Bit());
    // Read now rather than in the child, where another thread's setenv could have left it half
    // changed.
    for (char** variable = environ; *variable != nullptr; ++variable)
        image.environment.emplace_back(*variable);
    // Pointers are taken only once the strings are complete, so none can move afterwards.
    image.argv = pointersTo(image.arguments);
    image.envp = pointersTo(image.environment);
    sigemptyset(&image.noSignalsBlocked);
    image.defaultAction = {};
    image.defaultAction.sa_handler = SIG_DFL;
}

[[noreturn]] void reportAndExit(int errorPipe, int error) {
    // If even this write fails the launcher sees end of file and takes the start as done; there is
    // nobody else to tell.
    [[maybe_unused]] const ssize_t written = write(errorPipe, &error, sizeof error);
    _exit(127);
}

// Runs in the new process after fork. A log descriptor of -1 leaves the output where it goes.
[[noreturn]] void becomeProgram(const ExecImage& image, int errorPipe, int log = -1) {
    if (log >= 0 && (dup2(log, STDOUT_FILENO) < 0 || dup2(log, STDERR_FILENO) < 0))
        reportAndExit(errorPipe, errno);
    // Blocked and ignored signals survive exec; the engine must start with the defaults rather than
    // whatever the launcher's threads had set.
    sigprocmask(SIG_SETMASK, &image.noSignalsBlocked, nullptr);
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &image.defaultAction, nullptr);
    if (chdir(image.folder.constData()) != 0)
        reportAndExit(errorPipe, errno);
    // Descriptors the launcher opened without close-on-exec must not stay open in the engine.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    execve(image.program.constData(), image.argv.data(), image.envp.data());
    reportAndExit(errorPipe, errno);
}

// The interpreter that a "#!" first line names, or nothing when the file has no such line. The
// system reads at most the first 256 bytes of a script for it.
QByteArray scriptInterpreterOf(const QByteArray& program) {
    QFile file(QFile::decodeName(program));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(256);
    if (!head.startsWith("#!"))
        return {};
    qsizetype begin = 2;
    while (begin < head.size() && (head.at(begin) == ' ' || head.at(begin) == '\t'))
        ++begin;
    qsizetype end = begin;
    while (end < head.size() && head.at(end) != ' ' && head.at(end) != '\t' &&
           head.at(end) != '\n' && head.at(end) != '\0')
        ++end;
    return head.mid(begin, end - begin);
}

// When a script's interpreter is missing the system says the script itself is missing; the player,
// who sees that file right there, is told which file is really meant.
QString reasonFor(const QByteArray& program, int error) {
    if (error == ENOENT) {
        const QByteArray interpreter = scriptInterpreterOf(program);
        if (interpreter.endsWith('\r') && QFile::exists(QFile::decodeName(interpreter.chopped(1))))
            return QStringLiteral("Its first line ends in a Windows line break, so the interpreter "
                                  "it names is %1 followed by a carriage return, which is missing")
                .arg(QFile::decodeName(interpreter.chopped(1)));
        if (!interpreter.isEmpty() && !QFile::exists(QFile::decodeName(interpreter)))
            return QStringLiteral("The interpreter %1 named in its first line is missing")
                .arg(QFile::decodeName(interpreter));
    }
    return qt_error_string(error);
}

[[noreturn]] void fail(const QByteArray& program, int error) {
    throw Error(QStringLiteral("Cannot start \"%1\". %2")
                    .arg(QFile::decodeName(program), reasonFor(program, error)));
}

// Reads the error number the new process sends when it cannot become the program; end of file
// without one means exec succeeded and closed the pipe.
int readChildError(int fd) {
    int error = 0;
    std::size_t received = 0;
    auto* bytes = reinterpret_cast<char*>(&error);
    while (received < sizeof error) {
        const ssize_t n = read(fd, bytes + received, sizeof error - received);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received += static_cast<std::size_t>(n);
    }
    return received == sizeof error ? error : 0;
}

void reap(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// A new file, renamed over the old log, rather than the old one truncated: an engine still running
// from an earlier start keeps writing to its own log, never into this one.
int openLog(const QString& path, QString& reason) {
    QByteArray name = QFile::encodeName(path);
    QByteArray temporary = name + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = qt_error_string(errno);
        return -1;
    }
    fchmod(fd, 0644);
    if (rename(temporary.constData(), name.constData()) != 0) {
        reason = qt_error_string(errno);
        unlink(temporary.constData());
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ProcessStarter::~ProcessStarter() = default;

EngineWatch::~EngineWatch() = default;

std::optional<EngineOutputSummary> EngineWatch::outputSeen() const {
    return std::nullopt;
}

StartedEngine ProcessStarter::startWatched(const QString& program, const QStringList& arguments,
                                           const QString& workingFolder, const QString&) {
    start(program, arguments, workingFolder);
    return {nullptr, std::nullopt,
            QStringLiteral("This way of starting programs keeps no log of the engine")};
}

StartedEngine SystemProcessStarter::startWatched(const QString& program,
                                                 const QStringList& arguments,
                                                 const QString& workingFolder,
                                                 const QString& logPath) {
    ExecImage image;
    prepare(image, program, arguments, workingFolder);
    StartedEngine started;
    const int log = openLog(logPath, started.noLogReason);
    if (log >= 0)
        started.logPath = logPath;
    // What the watcher needs is allocated here, before fork.
    const std::unique_ptr<EngineOutputRelay> relay =
        log >= 0 ? std::make_unique<EngineOutputRelay>(log, image.envp) : nullptr;

    // Error, status, control and, with a log, output: read ends first.
    int pipes[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    const auto closeAll = [&] {
        for (auto& ends : pipes)
            for (const int fd : ends)
                if (fd >= 0)
                    close(fd);
        if (log >= 0)
            close(log);
    };
    for (int i = 0; i < (log >= 0 ? 4 : 3); ++i)
        if (pipe2(pipes[i], O_CLOEXEC) != 0) {
            const int error = errno;
            closeAll();
            fail(image.program, error);
        }
    auto& [errorRead, errorWrite] = pipes[0];
    auto& [statusRead, statusWrite] = pipes[1];
    auto& [controlRead, controlWrite] = pipes[2];
    auto& [outputRead, outputWrite] = pipes[3];
    // A roomier pipe lets the engine print a burst without waiting for the watcher's turn.
    if (outputWrite >= 0)
        fcntl(outputWrite, F_SETPIPE_SZ, 1 << 20);

    const pid_t middle = fork();
    if (middle < 0) {
        const int error = errno;
        closeAll();
        fail(image.program, error);
    }
    if (middle == 0) {
        // A session of its own, as for start(); the watcher is left to the system at once, so it
        // is never the launcher's child and may outlive the watch by hours.
        setsid();
        const pid_t watcher = fork();
        if (watcher < 0)
            reportAndExit(errorWrite, errno);
        if (watcher > 0)
            _exit(0);
        const pid_t engine = fork();
        if (engine < 0)
            reportAndExit(errorWrite, errno);
        if (engine == 0)
            becomeProgram(image, errorWrite, outputWrite);
        // The launcher learns that exec succeeded when every copy of the error pipe's end is
        // closed; the watcher closes all it does not use.
        runEngineWatcher(engine, {statusWrite, controlRead, outputRead}, relay.get());
    }
    for (const int fd : {errorWrite, statusWrite, controlRead, outputRead, outputWrite, log})
        if (fd >= 0)
            close(fd);
    const int error = readChildError(errorRead);
    close(errorRead);
    reap(middle);
    auto watch = std::make_unique<SystemEngineWatch>(statusRead, controlWrite);
    if (error != 0) {
        watch.reset();
        fail(image.program, error);
    }
    started.watch = std::move(watch);
    return started;
}

void SystemProcessStarter::start(const QString& program, const QStringList& arguments,
                                 const QString& workingFolder) {
    ExecImage image;
    prepare(image, program, arguments, workingFolder);

    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0)
        fail(image.program, errno);
    // Two forks: the middle process exits at once and is reaped here, so the engine is adopted by
    // the system and never becomes a zombie of the launcher, however long either of them runs.
    const pid_t middle = fork();
    if (middle < 0) {
        const int error = errno;
        close(errorPipe[0]);
        close(errorPipe[1]);
        fail(image.program, error);
    }
    if (middle == 0) {
        close(errorPipe[0]);
        // A session of its own: closing the launcher's terminal must not hang up the engine.
        setsid();
        const pid_t engine = fork();
        if (engine < 0)
            reportAndExit(errorPipe[1], errno);
        if (engine == 0)
            becomeProgram(image, errorPipe[1]);
        _exit(0);
    }
    close(errorPipe[1]);
    const int error = readChildError(errorPipe[0]);
    close(errorPipe[0]);
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (error != 0)
        fail(image.program, error);
}
