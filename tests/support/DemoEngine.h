#pragma once

#include "support/GameFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

// The demo's stand-in engine, copied into a game folder where the engine would stand: it writes
// engine-run.log beside itself and can fail as real engines do (see demo/engine/main.cpp).
inline QString installDemoEngine(const GameFolder& game) {
    const QString engine = game.pathOf(QStringLiteral("demo-engine"));
    if (!QFile::exists(engine) && !QFile::copy(QStringLiteral(DEMO_ENGINE), engine))
        ADD_FAILURE() << "cannot copy " << DEMO_ENGINE;
    return engine;
}

// Processes running the file at path, found by their executable.
inline QList<pid_t> processesRunning(const QString& path) {
    QList<pid_t> found;
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (!exe.isEmpty() && exe == target)
            found.append(pid.toInt());
    }
    return found;
}

inline pid_t parentOf(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toInt() : 0;
}

// Children of this process that have exited but were never waited for.
inline QStringList zombieChildren() {
    QStringList zombies;
    const QString self = QString::number(getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name may itself hold spaces and parentheses; the fields after its last ")"
        // are the state and the parent.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(0) == "Z" && fields.at(1) == self.toLatin1())
            zombies.append(pid);
    }
    return zombies;
}
