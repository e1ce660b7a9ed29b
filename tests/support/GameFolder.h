#pragma once

#include "app/GameLocation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away game folder on disk for one test.
class GameFolder {
public:
    GameFolder();

    const QString& path() const { return root; }
    QString pathOf(const QString& relative) const { return root + u'/' + relative; }

    // Creates the file (and its folders) with these bytes; returns its full path.
    QString write(const QString& relative, const QByteArray& bytes = {}) const;
    QString makeFolder(const QString& relative) const;
    // A ZIP archive holding empty entries of these names.
    QString writeArchive(const QString& relative, const QStringList& entryNames) const;
    // An executable file (mode 0755) with these bytes.
    QString writeExecutable(const QString& relative, const QByteArray& bytes) const;

    // A cvar catalogue beside the program with one cvar, so that the tuning page is set up
    // without a message.
    QString writeCatalogue() const;

    // The program running from this folder, started with this folder as its current directory.
    GameLocation location(const QString& programName = QStringLiteral("tarvolin")) const;

private:
    QTemporaryDir dir;
    QString root;
};
