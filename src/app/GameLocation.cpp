#include "app/GameLocation.h"

#include <QCoreApplication>
#include <QDir>

GameLocation GameLocation::current() {
    return GameLocation{QCoreApplication::applicationFilePath(), QDir::currentPath()};
}
