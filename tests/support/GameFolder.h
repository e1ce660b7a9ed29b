#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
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
    // A ZIP archive holding these entries (name, bytes), compressed, in this order.
    QString writeFilledArchive(const QString& relative,
                               const QList<QPair<QString, QByteArray>>& entries) const;
    // An executable file (mode 0755) with these bytes.
    QString writeExecutable(const QString& relative, const QByteArray& bytes) const;

    // A cvar catalogue beside the program with one cvar, so that the tuning page is set up
    // without a message.
    QString writeCatalogue() const;
    // A cvar catalogue of these cvars, each "name:min:max:inc" with an optional ":description";
    // count is the number of cvars unless given.
    QString writeCatalogue(const QList<const char*>& cvars, const char* count = nullptr) const;

private:
    QTemporaryDir dir;
    QString root;
};

// The file's bytes; a failure of the test when it cannot be read.
QByteArray fileBytes(const QString& path);

// The file's text, read as UTF-8.
QString fileText(const QString& path);

// The text in UTF-16 little-endian after its byte-order mark.
QByteArray utf16le(const QString& text);

// The lines, each ended with CR LF, as the program's text files hold them.
QString crlfLines(const QStringList& lines);
