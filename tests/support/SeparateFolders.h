#pragma once

#include "support/FormFixture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's file in one folder and the game in another, the folder it is started from: each
// file a handler reads or writes then shows by its place which of the two it was addressed from.
class SeparateFolders : public FormFixture {
protected:
    // Records the log each start sends the engine's output to, besides what RecordingStarter keeps.
    struct LoggedStarter : RecordingStarter {
        StartedEngine startWatched(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder, const QString& logPath) override {
            logPaths.append(logPath);
            start(program, arguments, workingFolder);
            return {};
        }
        QStringList logPaths;
    };

    GameLocation location() const {
        return GameLocation{program.pathOf(QStringLiteral("tarvolin")), game.path()};
    }
    TMForm& build() {
        form.reset();
        form = std::make_unique<TMForm>(location(), dialogs, logged, english);
        return *form;
    }
    TMForm& make() {
        build().FormCreate();
        return *form;
    }
    // The same file in both folders, each copy with its own bytes.
    void writeBoth(const QString& relative, const QByteArray& inProgram,
                   const QByteArray& inGame) const {
        program.write(relative, inProgram);
        game.write(relative, inGame);
    }

    GameFolder program; // game (from FormFixture) is the working folder
    LoggedStarter logged;
};
