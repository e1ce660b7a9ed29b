/*
 * Scans output that arrives in chunks of any size, keeping its last lines and the first few that
 * report a fatal error or name the crash log. feed() gathers bytes in the current slot of a ring
 * of lines, and endLine() classifies each finished line and moves on to the next slot. finish()
 * has to follow the last chunk, or a line without a line break is not counted. encode() packs the
 * result into flat bytes that decodeEngineOutput() turns into text, so a change to the layout must
 * be made in both.
 */
#include "launch/EngineLogScan.h"

#include "base/Characters.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// needle in small letters.
bool equalsIgnoringCase(const char* text, const char* needle, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (asciiLowerByte(text[i]) != needle[i])
            return false;
    return true;
}

bool startsWithIgnoringCase(const char* text, std::size_t size, const char* needle) {
    const std::size_t length = std::strlen(needle);
    return size >= length && equalsIgnoringCase(text, needle, length);
}

// needle in small letters, its byte at anchor no letter: looking for that byte first lets memchr
// do the work on long lines.
bool containsIgnoringCase(const char* text, std::size_t size, const char* needle,
                          std::size_t anchor) {
    const std::size_t length = std::strlen(needle);
    if (size < length)
        return false;
    const char* at = text + anchor;
    // The last place the anchor byte can stand with the whole needle still inside the text; both
    // it and the starting point keep at - anchor within bounds.
    const char* const last = text + (size - length) + anchor;
    while (at <= last) {
        at = static_cast<const char*>(std::memchr(at, needle[anchor], std::size_t(last - at) + 1));
        if (at == nullptr)
            return false;
        if (equalsIgnoringCase(at - anchor, needle, length))
            return true;
        ++at;
    }
    return false;
}

// Colour codes ("^1") and terminal colour sequences (ioquake3 turns the former into the latter
// when its output is a terminal) before the text, and blanks.
std::size_t colourPrefixSize(const char* line, std::size_t size) {
    std::size_t at = 0;
    const auto isContinuation = [&](std::size_t i) {
        return i < size && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80;
    };
    // Prefixes may follow one another in any mix, so this goes round until none is left: "^1
    // ^7ERROR:" gives 5.
    for (;;) {
        while (at < size && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (size - at >= 2 && line[at] == '^' && line[at + 1] != '^') {
            // The colour's character may take several bytes.
            at += 2;
            while (isContinuation(at))
                ++at;
        } else if (size - at >= 2 && line[at] == '\x1b' && line[at + 1] == '[') {
            std::size_t end = at + 2;
            while (end < size && !isAsciiLetter(line[end]))
                ++end;
            // A sequence that never reaches its closing letter takes up the rest of the line, and
            // the minimum keeps the result from passing the end.
            at = std::min(end + 1, size);
        } else {
            return at;
        }
    }
}

// The bytes of a line cut short end with a whole character.
std::size_t withoutBrokenCharacter(const char* bytes, std::size_t size) {
    // Walks back over continuation bytes to the last lead byte and compares the length it
    // announces with the bytes present. A text ending in C3 alone needs 2 and has 1, so that byte
    // is dropped; ending in C3 A9 it stays whole.
    for (std::size_t back = 1; back <= std::min<std::size_t>(4, size); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

void putNumber(char* out, std::uint32_t value) {
    // Copied bytewise because out need not be aligned for a 32-bit number.
    std::memcpy(out, &value, sizeof value);
}

} // namespace

bool isFatalLineBytes(const char* line, std::size_t size) {
    const std::size_t start = colourPrefixSize(line, size);
    // The first two markers count only at the start of the line, behind any colours; the third
    // counts anywhere in it.
    return startsWithIgnoringCase(line + start, size - start, "error:") ||
           startsWithIgnoringCase(line + start, size - start, "sys_error") ||
           containsIgnoringCase(line, size, "fatal crashed:", 13);
}

bool mentionsCrashLog(const char* line, std::size_t size) {
    return containsIgnoringCase(line, size, "crashlog.txt", 8);
}

void EngineLogScanner::feed(const char* data, std::size_t size) {
    while (size > 0) {
        const auto* end = static_cast<const char*>(std::memchr(data, '\n', size));
        const std::size_t piece = end ? std::size_t(end - data) : size;
        if (piece > 0) {
            Line& line = recent[next];
            // Only what fits in the slot is copied, while currentSize counts the full length,
            // which is how endLine() knows that a line was cut.
            const std::size_t taken = std::min<std::size_t>(piece, engineLineBytes - line.size);
            std::memcpy(line.bytes + line.size, data, taken);
            line.size = std::uint16_t(line.size + taken);
            currentSize += piece;
            currentLastByte = data[piece - 1];
        }
        // The unfinished line stays in its slot, and the next call carries on from there.
        if (end == nullptr)
            return;
        endLine();
        data = end + 1;
        size -= piece + 1;
    }
}

void EngineLogScanner::finish() {
    // Output that ends with a line break has nothing pending, so no empty line is added.
    if (currentSize > 0)
        endLine();
}

void EngineLogScanner::endLine() {
    Line& line = recent[next];
    // A line ending in CR LF, as written on Windows, is the same line.
    const std::uint64_t textSize = currentSize - (currentLastByte == '\r' ? 1 : 0);
    // For "ab" and a CR, currentSize is 3 and textSize 2, so the stored CR is dropped. An empty
    // line has currentLastByte 0, which keeps the subtraction from going below zero.
    line.size = std::uint16_t(std::min<std::uint64_t>(line.size, textSize));
    line.cut = textSize > line.size;
    if (isFatalLineBytes(line.bytes, line.size)) {
        // The counter runs on after the array is full, so the total stays right though only the
        // first lines are kept.
        if (fatalSeen < std::uint32_t(engineFatalLinesKept))
            copyLine(fatal[fatalSeen], line);
        ++fatalSeen;
    }
    if (mentionsCrashLog(line.bytes, line.size)) {
        if (crashLogMentionsSeen < std::uint32_t(engineCrashLogMentionsKept))
            copyLine(crashLogMentions[crashLogMentionsSeen], line);
        ++crashLogMentionsSeen;
    }
    next = (next + 1) % std::size(recent);
    ++completed;
    // The slot moved to may still hold the oldest line, and feed() appends at its size, so it must
    // be emptied first.
    recent[next].size = 0;
    recent[next].cut = false;
    currentSize = 0;
    currentLastByte = 0;
}

void EngineLogScanner::copyLine(Line& to, const Line& from) {
    to.size = from.size;
    to.cut = from.cut;
    std::memcpy(to.bytes, from.bytes, from.size);
}

// The fatal lines seen, then the kept lines: a kind, whether it was cut, its size and its bytes.
std::size_t EngineLogScanner::encode(char* out) const {
    // The caller provides the room, encodedBytesAtMost in summariseEngineOutput(), as nothing here
    // checks the end of out.
    std::size_t at = 0;
    putNumber(out, fatalSeen);
    putNumber(out + 4, crashLogMentionsSeen);
    at += 8;
    const auto put = [&](char kind, const Line& line) {
        out[at] = kind;
        out[at + 1] = line.cut ? 1 : 0;
        std::memcpy(out + at + 2, &line.size, 2);
        std::memcpy(out + at + 4, line.bytes, line.size);
        at += 4 + line.size;
    };
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(fatalSeen, engineFatalLinesKept); ++i)
        put('F', fatal[i]);
    // The slot at next is the line still being filled, so the newest finished line is one before
    // it. Counting i down to 1 writes the oldest kept line first.
    const std::size_t kept = std::min<std::size_t>(completed, engineReportLines);
    for (std::size_t i = kept; i > 0; --i)
        put('L', recent[(next + std::size(recent) - i) % std::size(recent)]);
    for (std::uint32_t i = 0;
         i < std::min<std::uint32_t>(crashLogMentionsSeen, engineCrashLogMentionsKept); ++i)
        put('C', crashLogMentions[i]);
    return at;
}

EngineOutputSummary decodeEngineOutput(const QByteArray& encoded) {
    EngineOutputSummary summary;
    if (encoded.size() < 8)
        return summary;
    std::uint32_t fatalSeen = 0;
    std::memcpy(&fatalSeen, encoded.constData(), 4);
    summary.fatalLineCount = fatalSeen;
    qsizetype at = 8;
    while (at + 4 <= encoded.size()) {
        const char kind = encoded.at(at);
        const bool cut = encoded.at(at + 1) != 0;
        std::uint16_t size = 0;
        std::memcpy(&size, encoded.constData() + at + 2, 2);
        // A record that claims more bytes than remain ends the decoding, and the records before it
        // are kept.
        if (at + 4 + size > encoded.size())
            break;
        const char* bytes = encoded.constData() + at + 4;
        // Only a cut line can end in the middle of a character, so only there are the last bytes
        // checked before decoding.
        QString line = QString::fromLocal8Bit(
            bytes, qsizetype(cut ? withoutBrokenCharacter(bytes, size) : size));
        if (cut)
            line += u'…';
        if (kind == 'F')
            summary.fatalLines.append(line);
        else if (kind == 'L')
            summary.lastLines.append(line);
        else if (kind == 'C')
            summary.crashLogMentions.append(line);
        at += 4 + size;
    }
    return summary;
}

EngineOutputSummary summariseEngineOutput(const QByteArray& output) {
    const auto scanner = std::make_unique<EngineLogScanner>();
    scanner->feed(output.constData(), std::size_t(output.size()));
    scanner->finish();
    // Sized for the largest possible result, then shortened to what encode() wrote, so that no
    // uninitialized bytes are decoded.
    QByteArray encoded(qsizetype(EngineLogScanner::encodedBytesAtMost), Qt::Uninitialized);
    encoded.truncate(qsizetype(scanner->encode(encoded.data())));
    return decodeEngineOutput(encoded);
}
