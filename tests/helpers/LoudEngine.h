#pragma once

#include "support/GameFolder.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The tests' engine that floods its output (helpers/loud_engine.cpp), told what to print by a
// plan in its working folder, and the measure a flood must leave alone: this process's peak
// memory.

struct LoudEnginePlan {
    qint64 fillerBytes = 0;
    QString middleLine;
    QStringList lastLines;
    int exitStatus = 0;
    // A file the engine writes as it exits.
    QString endedMark;
};

inline void writeLoudEnginePlan(const GameFolder& game, const LoudEnginePlan& plan) {
    QByteArray text = "bytes " + QByteArray::number(plan.fillerBytes) + '\n';
    if (!plan.middleLine.isEmpty())
        text += "middle " + plan.middleLine.toUtf8() + '\n';
    for (const QString& line : plan.lastLines)
        text += "last " + line.toUtf8() + '\n';
    text += "status " + QByteArray::number(plan.exitStatus) + '\n';
    if (!plan.endedMark.isEmpty())
        text += "ended " + plan.endedMark.toUtf8() + '\n';
    game.write(QStringLiteral("loud-engine.plan"), text);
}

// Copied into the game folder, where the window lists it among the engines.
inline QString installLoudEngine(const GameFolder& game) {
    const QString engine = game.pathOf(QStringLiteral("loud-engine"));
    if (!QFile::exists(engine) && !QFile::copy(QStringLiteral(LOUD_ENGINE), engine))
        ADD_FAILURE() << "cannot copy " << LOUD_ENGINE;
    return engine;
}

// The most memory this process has held so far (VmHWM), in bytes.
inline qint64 peakMemoryBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
