#pragma once

#include <QString>
#include <QStringList>

// Starting the game engine. The seam lets the window's Start handler be tested without starting
// programs; SystemProcessStarter is the real thing on this platform.
class ProcessStarter {
public:
    virtual ~ProcessStarter();
    // Starts the program file and returns without waiting for it to finish. Throws Error
    // "Cannot start "<program>". <reason>" when the program cannot be started.
    virtual void start(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) = 0;
};

// Runs the program file itself, never a PATH search or a shell, in its own session: the engine
// keeps running after the launcher exits and is never left behind as the launcher's zombie. A
// relative program path is taken inside the working folder.
class SystemProcessStarter final : public ProcessStarter {
public:
    void start(const QString& program, const QStringList& arguments,
               const QString& workingFolder) override;
};
