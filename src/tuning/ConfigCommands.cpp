/*
 * Cuts a config's text into commands and splits each one into tokens. cutCommands walks the text
 * and hands out ranges; configCommands tokenizes each range, while configEnd ignores them and
 * keeps only the comment and quote state at the end. Both therefore follow the same cutting rules,
 * including the length limit. Positions are units of the whole ConfigText, not of a command, so a
 * token can be located in the text directly.
 */
#include "tuning/ConfigCommands.h"

#include <algorithm>

namespace {

// The engine's buffer for one command holds 1,024 bytes with its terminating NUL.
constexpr qsizetype longestCommand = 1023;
// Cmd_TokenizeString stops at this many tokens.
constexpr qsizetype mostTokens = 1024;

// A half-open range of units; the separator that ended the command is not part of it.
struct Cut {
    qsizetype start;
    qsizetype end;
};

// Steps through the text as Cbuf_Execute does, calling back with each command cut off.
template <typename OnCommand> ConfigEnd cutCommands(const ConfigText& text, OnCommand onCommand) {
    const qsizetype size = text.size();
    // These flags are not reset for each command as the quotes are: when the last command is over
    // the limit, its remainder is scanned again with the flags as they stood at the text's end.
    bool inStar = false;
    bool inSlash = false;
    int quotes = 0;
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype left = size - pos;
        quotes = 0;
        qsizetype i = 0;
        for (; i < left; ++i) {
            const char16_t c = text.at(pos + i);
            if (c == u'"')
                ++quotes;
            // An odd count means inside quotes, where ";" and comment marks are plain text. The
            // line end test stands outside this check, so an open quote does not run on into the
            // next line.
            if (!(quotes & 1)) {
                if (i < left - 1) {
                    const char16_t next = text.at(pos + i + 1);
                    if (!inStar && c == u'/' && next == u'/') {
                        inSlash = true;
                    } else if (!inSlash && c == u'/' && next == u'*') {
                        inStar = true;
                    } else if (inStar && c == u'*' && next == u'/') {
                        inStar = false;
                        // The command ends before the closing "/", which is dropped with the
                        // unit after the command.
                        ++i;
                        break;
                    }
                }
                if (!inSlash && !inStar && c == u';')
                    break;
            }
            if (!inStar && (c == u'\n' || c == u'\r')) {
                inSlash = false;
                break;
            }
        }
        // The scan has already run to the command's real end; only the range is shortened. For
        // 2,000 units, offsets 0 to 1,022 are handed out, 1,023 is skipped, and the next pass
        // starts at 1,024 as a new command with its quotes counted from zero.
        i = std::min(i, longestCommand);
        onCommand(Cut{pos, pos + i});
        pos = i == left ? size : pos + i + 1;
    }
    return ConfigEnd{inStar, (quotes & 1) != 0};
}

// ioquake3 compares a signed char with ' ', so a byte from 0x80 up is a blank to it as much as a
// control character is.
bool isSpaceUnit(char16_t c) {
    return c <= u' ' || c >= 0x80;
}

// Cmd_TokenizeString over the units [cut.start, cut.end).
ConfigCommand tokenize(const ConfigText& text, Cut cut) {
    ConfigCommand command;
    const qsizetype end = cut.end;
    // Reads 0 past the command's end, so looking one unit ahead never sees the separator or the
    // next command.
    const auto unit = [&](qsizetype i) { return i < end ? text.at(i) : char16_t(0); };
    qsizetype p = cut.start;
    for (;;) {
        if (command.tokens.size() == mostTokens)
            return command;
        for (;;) {
            while (p < end && isSpaceUnit(text.at(p)))
                ++p;
            if (p >= end)
                return command;
            if (unit(p) == u'/' && unit(p + 1) == u'/')
                return command;
            if (unit(p) == u'/' && unit(p + 1) == u'*') {
                while (p < end && !(unit(p) == u'*' && unit(p + 1) == u'/'))
                    ++p;
                if (p >= end)
                    return command;
                p += 2;
            } else {
                break;
            }
        }
        ConfigToken token;
        token.start = p;
        if (unit(p) == u'"') {
            ++p;
            while (p < end && unit(p) != u'"')
                ++p;
            // The text leaves the quotes out while start and end include them: for "ab" with its
            // quotes at units 5 to 8, [6, 8) is decoded and end becomes 9.
            token.text = text.decode(token.start + 1, p);
            if (p >= end) {
                token.end = end;
                token.openQuote = true;
                command.tokens.append(std::move(token));
                return command;
            }
            ++p;
            token.end = p;
            command.tokens.append(std::move(token));
            continue;
        }
        // The checks above rule out a blank, a quote or a comment at p, so the run takes at least
        // one unit and the outer loop always advances.
        while (p < end && !isSpaceUnit(unit(p))) {
            // No blank is needed before a quote: a"b" gives the tokens a and b.
            if (unit(p) == u'"')
                break;
            if (unit(p) == u'/' && (unit(p + 1) == u'/' || unit(p + 1) == u'*'))
                break;
            ++p;
        }
        token.end = p;
        token.text = text.decode(token.start, p);
        command.tokens.append(std::move(token));
        if (p >= end)
            return command;
    }
}

} // namespace

QList<ConfigCommand> configCommands(const ConfigText& text) {
    QList<ConfigCommand> commands;
    cutCommands(text, [&](Cut cut) {
        ConfigCommand command = tokenize(text, cut);
        // Blank lines and comments end here. An empty quoted string is still a token, so a command
        // holding just that is kept.
        if (!command.tokens.isEmpty())
            commands.append(std::move(command));
    });
    return commands;
}

ConfigEnd configEnd(const ConfigText& text) {
    return cutCommands(text, [](Cut) {});
}
