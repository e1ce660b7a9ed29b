/*
 * Builds the two texts a player sees about a planned start: the tip that lists its commands and
 * the question asked when some of them would be lost. Both cut the plan's arguments afresh with
 * engineCommands and read each command's fate from the result, so they agree on what is lost as
 * long as the plan is the same. The helpers above them word a single command: withMap adds the map
 * file's content, why names the limit that was hit, and shortened makes the result fit.
 */
#include "launch/StartTip.h"

#include "launch/EngineCommands.h"
#include "launch/MapCommandFile.h"

#include <QStringDecoder>

namespace {

const QString pastBytes = QStringLiteral("past the 1,023 bytes the engine reads");
const QString pastPieces = QStringLiteral("past the 31 commands the engine reads");

// The text in the middle goes, so both the command's name and the end of its value stay.
QString shortened(const QString& text, qsizetype room) {
    // Callers subtract labels and notes from a line's length, so the room left can be small; the
    // floor of 20 keeps head and tail from turning negative.
    room = qMax<qsizetype>(room, 20);
    if (text.size() <= room)
        return text;
    // One place goes to the ellipsis and the tail gets the odd character: room 20 gives a head of
    // 9 and a tail of 10.
    const qsizetype head = (room - 1) / 2;
    const qsizetype tail = room - 1 - head;
    return text.first(head) + u'…' + text.last(tail);
}

QString mapFileContent(const PlannedMapFile& file) {
    // Stateless makes a sequence cut off at the end of the content an error too, instead of being
    // held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The bytes are decoded when the result becomes a QString, so content has to exist before
    // hasError is asked.
    const QString content = utf8(file.content);
    // An archive's own encoding shows as the name it stands for.
    if (utf8.hasError())
        return QStringLiteral("map ") + quotedName(file.mapName) +
               QStringLiteral(" (the name in the bytes its archive stores it in)");
    return content;
}

bool runsTheMapFile(const QString& command) {
    return command.compare(QStringLiteral("exec ") + MapCommandFileName, Qt::CaseInsensitive) == 0;
}

bool isMapCommand(const QString& command) {
    // The blank after "map" and "devmap" belongs to the test: without it "map_restart" would count
    // as loading a map.
    return runsTheMapFile(command) ||
           command.startsWith(QStringLiteral("map "), Qt::CaseInsensitive) ||
           command.startsWith(QStringLiteral("devmap "), Qt::CaseInsensitive);
}

QString why(EngineCommand::Fate fate) {
    switch (fate) {
    case EngineCommand::Fate::Runs:
        return {};
    case EngineCommand::Fate::CutShort:
        return QStringLiteral("cut short: ") + pastBytes;
    case EngineCommand::Fate::RunsWithRest:
        return QStringLiteral("the rest runs as part of it: ") + pastPieces;
    case EngineCommand::Fate::PastBytes:
        return QStringLiteral("dropped: ") + pastBytes;
    case EngineCommand::Fate::PastPieces:
        return QStringLiteral("dropped: ") + pastPieces;
    }
    // The switch has no default, so a compiler can warn when a new Fate is not handled; this
    // return serves values outside the enumeration.
    return {};
}

// The command with what the map command file makes it do.
QString withMap(const EngineCommand& command, const StartPlan& plan) {
    if (plan.mapFile && runsTheMapFile(command.intended))
        return command.intended + QStringLiteral(": ") + mapFileContent(*plan.mapFile);
    return command.intended;
}

} // namespace

QString engineStartTip(const StartPlan& plan) {
    const EngineCommandLine line = engineCommands(plan.arguments);
    QString tip = shortened(plan.program, tipLineLength);
    if (!line.beforeFirst.isEmpty())
        tip += QStringLiteral("\nbefore the first \"+\", not run: ") +
               shortened(line.beforeFirst, tipLineLength - 30);
    for (qsizetype i = 0; i < line.commands.size(); ++i) {
        const EngineCommand& command = line.commands.at(i);
        const QString number = QString::number(i + 1) + QStringLiteral("  ");
        // Made before the command's text, because its length is taken off the room that text gets:
        // "1  " and a cut-short note take 3 and 52 characters, which leaves 45 of 100.
        const QString note =
            command.lost() ? QStringLiteral("  — ") + why(command.fate) : QString();
        // A command cut short shows what the engine runs of it; the others as they are meant.
        const QString text =
            command.fate == EngineCommand::Fate::CutShort ? command.runs : withMap(command, plan);
        const QString shown = text.isEmpty() ? QStringLiteral("(empty)") : text;
        tip +=
            u'\n' + number + shortened(shown, tipLineLength - number.size() - note.size()) + note;
    }
    return tip;
}

std::optional<QString> engineLossQuestion(const StartPlan& plan) {
    const EngineCommandLine line = engineCommands(plan.arguments);
    if (!line.anyLost())
        return std::nullopt;
    // Two lists, so that a lost map command is named first wherever it stands on the command line.
    QStringList mapLost;
    QStringList othersLost;
    for (const EngineCommand& command : line.commands) {
        if (!command.lost())
            continue;
        // Names the command as intended even when it is cut short, unlike the tip, and the choice
        // of list goes by the intended text too.
        const QString named = u'"' + shortened(withMap(command, plan), 60) +
                              QStringLiteral("\" (") + why(command.fate) + u')';
        (isMapCommand(command.intended) ? mapLost : othersLost).append(named);
    }
    QString text = QStringLiteral("The engine would not run every command of this start: it reads "
                                  "only the first 1,023 bytes of its command line and at most 31 "
                                  "commands.");
    if (!mapLost.isEmpty())
        text += QStringLiteral("\n\nThe map would not load: ") +
                mapLost.join(QStringLiteral(", ")) + u'.';
    // The question stays short enough to read: the first few, then how many more.
    constexpr qsizetype named = 6;
    // With nine other losses, six stay and "and 3 more" is joined on as a seventh item. Lost map
    // commands are all named.
    if (othersLost.size() > named) {
        const qsizetype more = othersLost.size() - named;
        othersLost.resize(named);
        othersLost.append(QStringLiteral("and %1 more").arg(more));
    }
    if (!othersLost.isEmpty())
        text +=
            (mapLost.isEmpty() ? QStringLiteral("\n\nLost: ") : QStringLiteral("\n\nAlso lost: ")) +
            othersLost.join(QStringLiteral(", ")) + u'.';
    text += QStringLiteral("\n\nStart anyway?");
    return text;
}
