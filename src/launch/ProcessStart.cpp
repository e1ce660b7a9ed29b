#include "launch/ProcessStart.h"

#include "base/Error.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

void closeBoth(int fds[2]) {
    close(fds[0]);
    close(fds[1]);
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

int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

// The middle process of a watched start, after the engine's fork: it waits for the engine's end,
// sent on status, or for the launcher to close control, and then exits. Only async-signal-safe
// calls.
[[noreturn]] void watchEngine(pid_t engine, int status, int control) {
    const int pidfd = openPidfd(engine);
    for (;;) {
        int wait = 0;
        if (pidfd < 0) {
            // Without pidfds: look every 20 ms.
            const pid_t ended = waitpid(engine, &wait, WNOHANG);
            if (ended == engine) {
                [[maybe_unused]] const ssize_t n = write(status, &wait, sizeof wait);
                _exit(0);
            }
        }
        pollfd fds[2] = {{control, POLLIN, 0}, {pidfd, POLLIN, 0}};
        const int ready = poll(fds, pidfd < 0 ? 1 : 2, pidfd < 0 ? 20 : -1);
        if (ready < 0 && errno != EINTR)
            _exit(1);
        if (ready > 0 && fds[0].revents != 0)
            _exit(0);
        if (ready > 0 && pidfd >= 0 && fds[1].revents != 0 && waitpid(engine, &wait, 0) == engine) {
            [[maybe_unused]] const ssize_t n = write(status, &wait, sizeof wait);
            _exit(0);
        }
    }
}

class SystemEngineWatch final : public EngineWatch {
public:
    SystemEngineWatch(pid_t middle, int status, int control)
        : middle(middle), status(status), control(control) {}
    SystemEngineWatch(const SystemEngineWatch&) = delete;
    SystemEngineWatch& operator=(const SystemEngineWatch&) = delete;

    ~SystemEngineWatch() override {
        if (control >= 0)
            close(control);
        if (status >= 0)
            close(status);
        // Closing control ends the middle process at once.
        if (middle > 0)
            reap(middle);
    }

    int descriptor() const override { return status; }

    std::optional<EngineEnd> waitFor(std::chrono::milliseconds timeout) override {
        if (end || status < 0)
            return end;
        pollfd fd{status, POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const int ready = poll(&fd, 1, static_cast<int>(std::max<qint64>(left.count(), 0)));
            if (ready > 0)
                break;
            if (ready == 0 || errno != EINTR)
                return std::nullopt;
        }
        int wait = 0;
        std::size_t received = 0;
        auto* bytes = reinterpret_cast<char*>(&wait);
        while (received < sizeof wait) {
            const ssize_t n = read(status, bytes + received, sizeof wait - received);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            received += static_cast<std::size_t>(n);
        }
        close(status);
        status = -1;
        reap(middle);
        middle = -1;
        // The middle process gone without a word: the engine's end cannot be known any more.
        if (received != sizeof wait)
            return end;
        if (WIFSIGNALED(wait))
            end = EngineEnd{std::nullopt, WTERMSIG(wait)};
        else
            end = EngineEnd{WEXITSTATUS(wait), std::nullopt};
        return end;
    }

private:
    pid_t middle;
    int status;
    int control;
    std::optional<EngineEnd> end;
};

} // namespace

ProcessStarter::~ProcessStarter() = default;

EngineWatch::~EngineWatch() = default;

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

    int errorPipe[2], statusPipe[2], controlPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        if (log >= 0)
            close(log);
        fail(image.program, error);
    }
    if (pipe2(statusPipe, O_CLOEXEC) != 0 || pipe2(controlPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        closeBoth(errorPipe);
        if (log >= 0)
            close(log);
        fail(image.program, error);
    }
    const pid_t middle = fork();
    if (middle < 0) {
        const int error = errno;
        closeBoth(errorPipe);
        closeBoth(statusPipe);
        closeBoth(controlPipe);
        if (log >= 0)
            close(log);
        fail(image.program, error);
    }
    if (middle == 0) {
        close(errorPipe[0]);
        close(statusPipe[0]);
        close(controlPipe[1]);
        setsid();
        const pid_t engine = fork();
        if (engine < 0)
            reportAndExit(errorPipe[1], errno);
        if (engine == 0)
            becomeProgram(image, errorPipe[1], log);
        // The launcher learns that exec succeeded when every copy of this end is closed.
        close(errorPipe[1]);
        if (log >= 0)
            close(log);
        watchEngine(engine, statusPipe[1], controlPipe[0]);
    }
    close(errorPipe[1]);
    close(statusPipe[1]);
    close(controlPipe[0]);
    if (log >= 0)
        close(log);
    const int error = readChildError(errorPipe[0]);
    close(errorPipe[0]);
    auto watch = std::make_unique<SystemEngineWatch>(middle, statusPipe[0], controlPipe[1]);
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
