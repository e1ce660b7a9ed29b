#include "app/GameLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString GameLocation::programFolder() const {
    return QFileInfo(programPath).absolutePath();
}

GameLocation GameLocation::current() {
    // Only a path made from the environment: nothing in the cache folder is read at start-up.
    return GameLocation{QCoreApplication::applicationFilePath(), QDir::currentPath(),
                        QStandardPaths::writableLocation(QStandardPaths::CacheLocation)};
}
