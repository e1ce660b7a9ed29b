#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The commands an engine on this platform runs from its arguments, worked out as ioquake3 does it
// (Quake3e joins without quotes but keeps the same limits): it joins the arguments into one line,
// each followed by a space and wrapped in double quotes when it holds a space, into a buffer of
// 1,024 bytes, so only the first 1,023 bytes of that line reach it; then it cuts the line at every
// "+" outside double quotes and at every line break, and keeps at most 32 pieces: the text before
// the first "+" and 31 commands. On meeting a 33rd piece it stops cutting, so the 31st command
// keeps the rest of the line, "+" signs and all, and runs with it attached. The bytes are those the
// arguments reach the engine in (the local 8-bit encoding, UTF-8 here).

inline constexpr qsizetype engineCommandLineBytes = 1023;
inline constexpr qsizetype engineCommandLinePieces = 32;

struct EngineCommand {
    enum class Fate {
        Runs,         // as intended
        CutShort,     // the byte limit falls inside it: it runs with its end missing
        RunsWithRest, // the 31st command, with the commands after it attached to it
        PastBytes,    // it begins beyond the bytes the engine reads: never run
        PastPieces,   // beyond the 31st command: run, if at all, as part of the 31st's text
    };
    // The piece as the arguments mean it, without its "+" and without the blanks around it.
    QString intended;
    // What the engine runs for it, trimmed the same way; empty when it never runs on its own.
    QString runs;
    Fate fate = Fate::Runs;
    // The piece's first byte in the rebuilt line (its "+" is the byte before).
    qsizetype offset = 0;

    bool lost() const { return fate != Fate::Runs; }
};

struct EngineCommandLine {
    // The whole line the arguments make, before the byte limit.
    QByteArray rebuilt;
    // The text before the first "+", as the engine keeps it; the engine runs it as no command.
    QString beforeFirst;
    // Every command the arguments hold, in order, with what becomes of it.
    QList<EngineCommand> commands;

    qsizetype bytesRead() const { return qMin(rebuilt.size(), engineCommandLineBytes); }
    bool anyLost() const;
};

EngineCommandLine engineCommands(const QStringList& arguments);
