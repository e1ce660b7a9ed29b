#include "qt/ProgramMain.h"

#include "app/InstanceGuard.h"
#include "app/Startup.h"
#include "gamefiles/ZipReader.h"
#include "launch/ProcessStart.h"
#include "qt/MainWindow.h"
#include "qt/ProgramIcon.h"
#include "qt/QtDialogs.h"
#include "qt/StartupAhead.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <csignal>
#include <cstdio>

int runProgram(int argc, char* argv[]) {
    // Before anything else: a second copy leaves without a window, a message or a file touched.
    const InstanceGuard guard(QStringLiteral("OneOnly"));
    if (!guard.acquired()) {
        // Another copy holds the guard: nothing to say. A guard that could not be asked for at all
        // would otherwise end the program without a word at every start.
        if (const std::optional<QString>& refusal = guard.refusal()) {
            const QString text = QStringLiteral("Tarvolin cannot start. ") + *refusal;
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            QApplication app(argc, argv);
            QMessageBox::critical(nullptr, QStringLiteral("Tarvolin"), text);
        }
        return 1;
    }

    useSystemTimeZoneWithoutRereading();
    // Under a file size limit a write past it would kill the program with SIGXFSZ, half-way
    // through a save; ignored, the write fails and the save is reported and left undone.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvolin"));
    // Matches the installed tarvolin.desktop, so that a desktop shows that entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvolin"));
    QtDialogs dialogs;
    SystemProcessStarter starter;
    StartupAhead ahead(dialogs, starter);
    QApplication::setWindowIcon(programIcon(app.devicePixelRatio()));
    return runMainWindow([&] { return ahead.takeForm(); }, dialogs,
                         [&](TMForm& form, const std::function<void()>& shown) {
                             ahead.waitForFonts();
                             MainWindow window(form, dialogs);
                             dialogs.setOwner(&window);
                             const QRect screen = window.screen()->availableGeometry();
                             window.setGeometry(QStyle::alignedRect(
                                 Qt::LeftToRight, Qt::AlignCenter, window.size(), screen));
                             window.show();
                             // From the event loop, so that what start-up has to tell stands over
                             // the shown window.
                             QTimer::singleShot(0, &window, shown);
                             QApplication::exec();
                             dialogs.setOwner(nullptr);
                         });
}
