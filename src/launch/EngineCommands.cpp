#include "launch/EngineCommands.h"

#include <algorithm>

namespace {

QByteArray rebuiltLine(const QStringList& arguments) {
    QByteArray line;
    for (const QString& argument : arguments) {
        const QByteArray bytes = argument.toLocal8Bit();
        const bool quoted = bytes.contains(' ');
        if (quoted)
            line += '"';
        line += bytes;
        if (quoted)
            line += '"';
        line += ' ';
    }
    return line;
}

struct Piece {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// Where the engine would cut the line with no limit on pieces. Quotes count from the start, so the
// cuts of a shorter prefix are the same as those of the whole line within it.
QList<Piece> piecesOf(const QByteArray& line) {
    QList<Piece> pieces{Piece{}};
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"')
            inQuotes = !inQuotes;
        if ((c == '+' && !inQuotes) || c == '\n' || c == '\r') {
            pieces.back().end = i;
            pieces.append(Piece{i + 1, i + 1});
        }
    }
    pieces.back().end = line.size();
    return pieces;
}

// The engine's tokenizer skips blanks around a command; the tip and the comparisons do too.
QString shown(const QByteArray& bytes) {
    return QString::fromLocal8Bit(bytes).trimmed();
}

} // namespace

bool EngineCommandLine::anyLost() const {
    return std::any_of(commands.begin(), commands.end(),
                       [](const EngineCommand& command) { return command.lost(); });
}

EngineCommandLine engineCommands(const QStringList& arguments) {
    EngineCommandLine result;
    result.rebuilt = rebuiltLine(arguments);
    const QByteArray read = result.rebuilt.first(result.bytesRead());
    const QList<Piece> pieces = piecesOf(result.rebuilt);
    const auto readPart = [&](qsizetype begin, qsizetype end) {
        return begin >= read.size() ? QByteArray()
                                    : read.sliced(begin, qMin(end, read.size()) - begin);
    };
    result.beforeFirst = shown(readPart(pieces.first().begin, pieces.first().end));
    const qsizetype last = engineCommandLinePieces - 1;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const Piece& piece = pieces.at(i);
        EngineCommand command;
        command.intended = shown(result.rebuilt.sliced(piece.begin, piece.end - piece.begin));
        command.offset = piece.begin;
        // A "+" at the last byte read still makes a piece, an empty one.
        if (piece.begin > read.size()) {
            command.fate = EngineCommand::Fate::PastBytes;
        } else if (i > last) {
            command.fate = EngineCommand::Fate::PastPieces;
        } else if (i == last &&
                   readPart(piece.begin, read.size()).size() > piece.end - piece.begin) {
            command.fate = EngineCommand::Fate::RunsWithRest;
            command.runs = shown(readPart(piece.begin, read.size()));
        } else {
            command.runs = shown(readPart(piece.begin, piece.end));
            // Losing only the blank after it changes nothing the engine runs.
            command.fate = command.runs != command.intended ? EngineCommand::Fate::CutShort
                                                            : EngineCommand::Fate::Runs;
        }
        result.commands.append(command);
    }
    return result;
}
