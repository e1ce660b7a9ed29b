#include "mapart/InfoBlocks.h"

#include "base/Characters.h"

#include <algorithm>

namespace {

// MAX_TOKEN_CHARS less its terminator, and MAX_INFO_STRING.
constexpr qsizetype longestToken = 1023;
constexpr qsizetype infoStringSize = 1024;

// COM_ParseExt over one file. The game works on a NUL-terminated buffer and signed chars: every
// byte up to space, and every byte from 0x80, is a blank.
class Tokens {
public:
    explicit Tokens(QByteArrayView text) : text(text.first(std::min(text.size(), nulAt(text)))) {}

    // The next token, empty at the end; with lineBreaks false, also empty when the next token
    // is on a later line (which is then where the next call starts).
    QByteArray next(bool lineBreaks) {
        if (ended)
            return {};
        bool newLine = false;
        for (;;) {
            while (at < text.size() && isBlank(text[at])) {
                newLine = newLine || text[at] == '\n';
                ++at;
            }
            if (at >= text.size()) {
                ended = true;
                return {};
            }
            if (newLine && !lineBreaks)
                return {};
            if (startsWith("//")) {
                while (at < text.size() && text[at] != '\n')
                    ++at;
            } else if (startsWith("/*")) {
                at += 2;
                while (at < text.size() && !startsWith("*/"))
                    ++at;
                at = std::min(at + 2, text.size());
            } else {
                break;
            }
        }
        QByteArray token;
        if (text[at] == '"') {
            ++at;
            while (at < text.size() && text[at] != '"')
                append(token, text[at++]);
            if (at < text.size())
                ++at;
            else
                ended = true; // past the terminator, the game reads on into whatever follows
            return token;
        }
        while (at < text.size() && !isBlank(text[at]))
            append(token, text[at++]);
        return token;
    }

private:
    static qsizetype nulAt(QByteArrayView text) {
        const qsizetype nul = text.indexOf('\0');
        return nul < 0 ? text.size() : nul;
    }
    static bool isBlank(char c) { return static_cast<signed char>(c) <= ' '; }
    static void append(QByteArray& token, char c) {
        if (token.size() < longestToken)
            token.append(c);
    }
    bool startsWith(const char (&two)[3]) const {
        return at + 1 < text.size() && text[at] == two[0] && text[at + 1] == two[1];
    }

    QByteArrayView text;
    qsizetype at = 0;
    bool ended = false;
};

qsizetype infoLength(const InfoBlock& block) {
    qsizetype length = 0;
    for (const auto& [key, value] : block.pairs)
        length += 2 + key.size() + value.size();
    return length;
}

// Info_SetValueForKey.
void setValue(InfoBlock& block, const QByteArray& key, const QByteArray& value) {
    for (const char banned : {'\\', ';', '"'})
        if (key.contains(banned) || value.contains(banned))
            return;
    // Info_RemoveKey compares keys exactly, byte for byte.
    const auto same = std::find_if(block.pairs.begin(), block.pairs.end(),
                                   [&](const auto& pair) { return pair.first == key; });
    if (same != block.pairs.end())
        block.pairs.erase(same);
    // "\key\value" is formatted into a buffer of MAX_INFO_STRING, cutting what does not fit: a
    // long value is cut short, and a key that leaves no room for a value gives a pair that no
    // look-up finds. The pair must then fit beside the rest.
    const qsizetype room = infoStringSize - 1 - 2 - key.size();
    if (room <= 0)
        return;
    const QByteArray kept = value.first(std::min(value.size(), room));
    if (2 + key.size() + kept.size() + infoLength(block) >= infoStringSize)
        return;
    block.pairs.emplace_back(key, kept);
}

} // namespace

bool sameGameName(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLowerByte(x) == asciiLowerByte(y);
           });
}

QByteArray InfoBlock::value(QByteArrayView key) const {
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (sameGameName(it->first, key))
            return it->second;
    return {};
}

std::vector<InfoBlock> parseInfoBlocks(QByteArrayView text) {
    std::vector<InfoBlock> blocks;
    Tokens tokens(text);
    for (;;) {
        const QByteArray open = tokens.next(true);
        if (open != "{")
            break; // the end, or "Missing { in info file"
        InfoBlock block;
        for (;;) {
            const QByteArray key = tokens.next(true);
            if (key.isEmpty() || key == "}")
                break;
            QByteArray value = tokens.next(false);
            if (value.isEmpty())
                value = "<NULL>";
            setValue(block, key, value);
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}
