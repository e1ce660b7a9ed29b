#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <utility>
#include <vector>

// The game's info files, read as its menu code reads them (UI_ParseInfos over COM_ParseExt, the
// values kept by Info_SetValueForKey): scripts/arenas.txt and scripts/*.arena describe maps,
// DeFRaG's scripts/<map>.defi the same way. A file is a series of blocks
//     { map "q3dm1" longname "Arena Gate" type "ffa tourney" }
// each key followed by its value on the same line. Written by hand instead of taken from a library
// because what counts is what the game accepts, quirks included:
// - tokens are separated by bytes up to space, and by bytes 0x80 to 0xFF outside quotes, which
//   the game's signed char takes for blanks; "//" to the line's end and "/* */" are comments
//   between tokens, not inside them;
// - a quoted value runs to the next double quote, line breaks and all (no escapes); an unquoted
//   one runs to the next blank, so `longname"x"` is one word and `"a"b` two tokens;
// - a key whose value is missing on its line gets the value "<NULL>", and so does an empty
//   quoted value; an empty quoted key ends the block as the file's end does;
// - a file stops being read at the first token outside a block that is not "{"; a block cut off
//   by the file's end is kept; a NUL byte ends the file;
// - a key or value holding "\", ";" or a double quote is dropped; a value is cut to what fits a
//   1,023-byte "\key\value"; a pair that would take the block's text past 1,023 bytes is dropped
//   after any earlier value of its key was removed.

// One block: its pairs in the order they were set, the later of two keys that differ only in
// letter case kept both, as the game keeps them.
struct InfoBlock {
    std::vector<std::pair<QByteArray, QByteArray>> pairs;

    // The value the game finds for key: the one set last among the keys equal to it without
    // regard to case; empty when there is none.
    QByteArray value(QByteArrayView key) const;
};

// The blocks of one file's bytes, in file order.
std::vector<InfoBlock> parseInfoBlocks(QByteArrayView text);

// Whether the game takes a and b for the same name: ASCII letters compared without regard to case.
bool sameGameName(QByteArrayView a, QByteArrayView b);
