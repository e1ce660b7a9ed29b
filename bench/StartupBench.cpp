// Times start-up as the player waits for it: from starting the program to its main window's first
// paint, in a game folder of many mods, side by side with a bare Qt window of the same size started
// the same way, and with that bare window showing one line of text, which tells what any text costs
// (the bare window loads no font). All are this very program, started again in a child mode, so
// they pay the same loading of the same libraries; the program's mode runs everything the real
// program runs.

#include "Timing.h"
#include "qt/ProgramMain.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* paintedFdVariable = "TARVOLIN_BENCH_PAINTED_FD";
constexpr const char* programMode = "--child-program";
constexpr const char* bareMode = "--child-bare";
constexpr const char* textMode = "--child-text";

// ---- the child: tells the parent when its first window has been painted, then leaves ----

class FirstPaint : public QObject {
public:
    explicit FirstPaint(int fd) : QObject(QCoreApplication::instance()), fd(fd) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!reported && event->type() == QEvent::Paint && widget && widget->isWindow()) {
            reported = true;
            // After this event: the window's children are painted and flushed in the same pass.
            QTimer::singleShot(0, [fd = fd] {
                [[maybe_unused]] const ssize_t written = write(fd, "p", 1);
                _exit(0);
            });
        }
        return false;
    }

private:
    int fd;
    bool reported = false;
};

void watchForFirstPaint() {
    const int fd = qEnvironmentVariableIntValue(paintedFdVariable);
    QCoreApplication::instance()->installEventFilter(new FirstPaint(fd));
}

int runChild(const char* mode, char* program) {
    // Called from QApplication's constructor, wherever the program creates it.
    qAddPreRoutine(watchForFirstPaint);
    char* argv[] = {program, nullptr};
    int argc = 1;
    if (std::strcmp(mode, programMode) == 0)
        return runProgram(argc, argv);
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(497, 239);
    if (std::strcmp(mode, textMode) == 0)
        (new QLabel(QStringLiteral("Start-up to the first painted window"), &window))->move(8, 8);
    window.show();
    return QApplication::exec();
}

// ---- the parent ----

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// mods mod folders, each with an archive and a description, every fourth with config files; an
// engine; a catalogue of 60 cvars beside the program, which is a copy of this one.
void makeGame(const QString& root, int mods, const QString& self) {
    writeFile(root + "/baseq3/pak0.pk3", {});
    for (int i = 0; i < mods; ++i) {
        const QString mod = root + QStringLiteral("/mod%1").arg(i, 3, 10, QLatin1Char('0'));
        writeFile(mod + "/pak0.pk3", {});
        writeFile(mod + "/description.txt", "Synthetic mod number " + QByteArray::number(i));
        if (i % 4 == 0)
            for (int c = 0; c < 5; ++c)
                writeFile(mod + QStringLiteral("/config%1.cfg").arg(c), "seta cg_fov 110\n");
    }
    QByteArray catalogue = "[cvars]\r\ncount=60\r\n";
    QByteArray sections;
    for (int i = 0; i < 60; ++i) {
        const QByteArray name = "cg_cvar" + QByteArray::number(i);
        catalogue += "cvar" + QByteArray::number(i) + "=" + name + "\r\n";
        sections += "[" + name + "]\r\nmin=0\r\nmax=100\r\ninc=0.5\r\ndescription=Cvar number " +
                    QByteArray::number(i) + ".\\nA second line.\r\n";
    }
    writeFile(root + "/cvarlist.ini", catalogue + sections);
    writeFile(root + "/quake3.x86_64", "#!/bin/sh\n");
    QFile::setPermissions(root + "/quake3.x86_64",
                          QFile::permissions(root + "/quake3.x86_64") | QFile::ExeOwner);
    if (!QFile::copy(self, root + "/tarvolin"))
        throw std::runtime_error("cannot copy the benchmark into the game folder");
}

// Starts the copy in the game folder in mode and returns the seconds until its first paint.
double timeToFirstPaint(const QString& game, const char* mode) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray folder = QFile::encodeName(game);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    // Kept open across exec under a number of its own, named in the environment.
    const int childFd = 100;
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], childFd);
    qputenv(paintedFdVariable, QByteArray::number(childFd));
    const QByteArray program = QFile::encodeName(game + "/tarvolin");
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(mode), nullptr};

    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&child, program.constData(), &actions, nullptr, argv, environ);
    close(pipeFds[1]);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        close(pipeFds[0]);
        throw std::runtime_error(std::string("cannot start the program: ") + strerror(spawned));
    }
    pollfd ready{pipeFds[0], POLLIN, 0};
    char byte = 0;
    const bool painted = poll(&ready, 1, 60000) == 1 && read(pipeFds[0], &byte, 1) == 1;
    const auto end = std::chrono::steady_clock::now();
    close(pipeFds[0]);
    if (!painted)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!painted)
        throw std::runtime_error(std::string("no window was painted in mode ") + mode +
                                 (WIFSIGNALED(status)
                                      ? "; killed by signal " + std::to_string(WTERMSIG(status))
                                      : "; exit status " + std::to_string(WEXITSTATUS(status))));
    return std::chrono::duration<double>(end - start).count();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && (std::strcmp(argv[1], programMode) == 0 ||
                      std::strcmp(argv[1], bareMode) == 0 || std::strcmp(argv[1], textMode) == 0))
        return runChild(argv[1], argv[0]);

    int runs = 11;
    int mods = 200;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            mods = std::max(0, std::atoi(argv[i]));
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        QTemporaryDir game;
        QTemporaryDir runtime;
        if (!game.isValid() || !runtime.isValid())
            throw std::runtime_error("cannot make temporary folders");
        // A lock folder of its own: a Tarvolin already running must not turn the copy away.
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // Connected to the display while the children come and go, as a desktop's other programs
        // are: an X server that loses its last client resets itself (Xvfb compiles its keymap
        // again, tens of milliseconds), and the next child would wait for that, the bare window as
        // much as the program, which would make the ratio look closer to 1 than it is.
        QGuiApplication display(argc, argv);
        char self[4096];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            throw std::runtime_error("cannot find this program's file");
        makeGame(game.path(), mods, QFile::decodeName(QByteArray(self, length)));

        // One untimed round loads the files into the cache; the rounds then rotate which goes
        // first, so a slow spell of a shared machine hits all alike.
        const char* const modes[] = {programMode, bareMode, textMode};
        constexpr std::size_t modeCount = std::size(modes);
        std::vector<double> times[modeCount];
        for (const char* mode : modes)
            timeToFirstPaint(game.path(), mode);
        for (int i = 0; i < runs; ++i)
            for (std::size_t k = 0; k < modeCount; ++k) {
                const std::size_t m = (std::size_t(i) + k) % modeCount;
                times[m].push_back(timeToFirstPaint(game.path(), modes[m]));
            }
        const double program = median(times[0]);
        const double bare = median(times[1]);
        const double text = median(times[2]);
        std::printf("start-up to the first painted window, median of %d rotating runs, %s "
                    "platform\n",
                    runs, qgetenv("QT_QPA_PLATFORM").constData());
        std::printf("%6s %12s %12s %6s %13s %6s\n", "mods", "Tarvolin ms", "bare Qt ms", "ratio",
                    "one line ms", "ratio");
        std::printf("%6d %12.1f %12.1f %6.2f %13.1f %6.2f\n", mods, program * 1000, bare * 1000,
                    program / bare, text * 1000, program / text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvolin_bench_startup: %s\n", e.what());
        return 1;
    }
    return 0;
}
