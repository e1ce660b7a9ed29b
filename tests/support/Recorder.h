#pragma once

#include "support/GameFolder.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// The stand-in engine of tests/helpers/args_recorder.cpp and what it recorded when started.

struct Recorded {
    QString folder;
    pid_t parent = 0;
    pid_t session = 0;
    QStringList arguments;
};

// Waits, with a deadline, for the record in folder; a test failure when none comes.
std::optional<Recorded> waitForRecord(const QString& folder);

// A copy of the recorder inside the game folder, standing where the engine would.
QString installRecorder(const GameFolder& game, const QString& name);
