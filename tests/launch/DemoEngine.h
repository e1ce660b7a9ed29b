#pragma once

#include "support/GameFolder.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// The demo's stand-in engine, copied into a game folder where the engine would stand: it writes
// engine-run.log beside itself and can fail as real engines do (see demo/engine/main.cpp).
inline QString installDemoEngine(const GameFolder& game) {
    const QString engine = game.pathOf(QStringLiteral("demo-engine"));
    if (!QFile::exists(engine) && !QFile::copy(QStringLiteral(DEMO_ENGINE), engine))
        ADD_FAILURE() << "cannot copy " << DEMO_ENGINE;
    return engine;
}
