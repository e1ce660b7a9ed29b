#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

// Finding a list's entry by typing the start of its name, as file managers do: keys typed without
// a pause build one text, and a pause longer than the interval starts a new one.
class TypeToFind {
public:
    // The text to look for after a key that typed text at now (milliseconds on any steady clock).
    QString type(const QString& text, qint64 now, int interval);
    // Whether a key at now would add to the text typed so far rather than start a new one.
    bool isTyping(qint64 now, int interval) const;

private:
    QString typed;
    qint64 lastKey = 0;
};

// The first index at or after from whose item starts with prefix, letters compared without regard
// to case; -1 when there is none.
int firstStartingWith(const QStringList& items, QStringView prefix, int from);
