#include "launch/CommandLineSplit.h"

#include "launch/StandardRules.h"

#include <gtest/gtest.h>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The text as the engine can get it at best: each run of blanks one space, none at the ends.
QString collapsed(const QString& text) {
    QString out;
    bool blank = false;
    for (QChar c : text) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}

// ioquake3 and its descendants: single spaces, an argument holding a space in double quotes.
QString ioquake3Join(const QStringList& arguments) {
    QStringList parts;
    for (const QString& argument : arguments)
        parts.append(argument.contains(u' ') ? u'"' + argument + u'"' : argument);
    return parts.join(u' ');
}

// Older engines: single spaces and nothing else.
QString plainJoin(const QStringList& arguments) {
    return arguments.join(u' ');
}

// The engine's commands: the line cut at each "+" outside double quotes, each command then read
// word by word, so blanks at its ends and the length of blank runs do not count.
QStringList commands(const QString& line) {
    QStringList found{QString()};
    bool quoted = false;
    for (QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u'+' && !quoted)
            found.append(QString());
        else
            found.last() += c;
    }
    for (QString& command : found)
        command = collapsed(command);
    return found;
}

TEST(CommandLineSplit, EveryEngineRebuildsTheTextAndItsCommands) {
    const QString texts[] = {
        // The parameter texts built for a mod, two configs, typed text and a map.
        "+set fs_game mymod +exec a.cfg +exec b.cfg +set r_mode 4",
        "+set fs_game mymod +exec a.cfg +exec b.cfg ++exec createmap.tarvolin",
        "+set fs_game mymod +exec a.cfg +exec b.cfg ++map q3dm17",
        "+set fs_game mymod +exec a.cfg +exec b.cfg +set r_mode 4+exec createmap.tarvolin",
        StandardRules + " +",
        "+set fs_game defrag" + StandardRules + " +exec My Config.cfg +",
        // Quoted values next to "+".
        R"(+set fs_game defrag +set sv_hostname "Big Wolf"+cvarlist fraglimit+exec createmap.tarvolin)",
        R"( +set name "Big Wolf"+exec a.cfg+"quoted+plus" x)",
        // Quotes holding blanks, blanks of every kind around them.
        "+set name \"  Big \t Wolf  \" +set x 1",
        "\t+set\tr_mode\t4\t\t+map  q3dm17 \t",
        // Empty quotes, a lone quote, backslashes.
        R"( +set y ""+map q3dm17)",
        R"( +set a "b +exec x)",
        R"( +set fs_homepath C:\Games\q3\ +set x a\\\"b)",
        "",
        " \t ",
        " +",
    };
    for (const QString& text : texts) {
        const QStringList arguments = splitCommandLine(text);
        for (const QString& argument : arguments) {
            EXPECT_FALSE(argument.isEmpty()) << text.toStdString();
            EXPECT_FALSE(argument.contains(u' ') || argument.contains(u'\t')) << text.toStdString();
        }
        for (const QString& line : {ioquake3Join(arguments), plainJoin(arguments)}) {
            EXPECT_EQ(line, collapsed(text));
            EXPECT_EQ(commands(line), commands(text)) << text.toStdString();
        }
    }
}

TEST(CommandLineSplit, KeepsEveryCharacterBetweenBlanks) {
    struct Split {
        const char* text;
        QStringList arguments;
    };
    const Split table[] = {
        {"\"a b\" c", {"\"a", "b\"", "c"}},
        {"set sv_hostname \"Big Wolf\"+cvarlist",
         {"set", "sv_hostname", "\"Big", "Wolf\"+cvarlist"}},
        {"a \"\" b", {"a", "\"\"", "b"}},
        {"\"unterminated  text", {"\"unterminated", "text"}},
        {"C:\\games\\q3\\ a\\\"b", {"C:\\games\\q3\\", "a\\\"b"}},
        {"  a \t\t b  ", {"a", "b"}},
        {"a\nb", {"a\nb"}},
    };
    for (const Split& s : table)
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(s.text)), s.arguments) << "text: " << s.text;
}

TEST(CommandLineSplit, TextEndsAtANulCharacter) {
    const QString text = QStringLiteral("a b") + QChar(u'\0') + QStringLiteral(" c");
    EXPECT_EQ(splitCommandLine(text), (QStringList{"a", "b"}));
    EXPECT_EQ(splitCommandLine(QString(QChar(u'\0')) + QStringLiteral("a")), QStringList{});
}

} // namespace
