/*
 * Checks how the text of arena files becomes blocks of keys and values, and how colour codes are
 * taken out of a title. The parser cases are a table run through one parameterized test, with
 * describe turning the parsed blocks into a single line to compare. Looking up a value in a block
 * and removing colour codes have tests of their own.
 */
#include "mapart/InfoBlocks.h"

#include "mapart/ColourCodes.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Each block's pairs as "key=value" joined by ",", the blocks joined by " / ".
QByteArray describe(const std::vector<InfoBlock>& blocks) {
    // Pairs are written in the order the block holds them, so the table also fixes that order: in
    // "A" replaced by "B", longname moves behind map.
    QByteArrayList described;
    for (const InfoBlock& block : blocks) {
        QByteArrayList pairs;
        for (const auto& [key, value] : block.pairs)
            pairs << key + '=' + value;
        described << pairs.join(',');
    }
    return described.join(" / ");
}

struct ParseCase {
    const char* behaviour;
    QByteArray text;
    QByteArray expected;
};

// Lets GoogleTest name a failing row by its behaviour text.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.behaviour;
}

class InfoFileParsing : public testing::TestWithParam<ParseCase> {};

// A block cut short or a stray token gives fewer pairs or blocks, not an error, so each row simply
// states what is left.
TEST_P(InfoFileParsing, GivesTheBlocksTheGameReads) {
    EXPECT_EQ(describe(parseInfoBlocks(GetParam().text)), GetParam().expected);
}

// Longer than the 1,023 bytes a block may hold, so it is cut or dropped depending on what the
// block already contains.
const QByteArray longValue(1100, 'x');

// "<NULL>" is the text stored for a missing value. The cut value keeps 1,013 bytes because
// "\longname\" takes 10 of the 1,023. With "map a" already in the block even the cut pair no
// longer fits and is dropped, while the short type after it is still taken. The row with a NUL
// gives its length, 19, or the constructor would stop at the NUL and the second block would not
// reach the parser.
INSTANTIATE_TEST_SUITE_P(
    Table, InfoFileParsing,
    testing::Values(
        ParseCase{"quoted values, several maps in one file",
                  "{\n map \"q3dm1\"\n longname \"Arena Gate\"\n type \"ffa tourney\"\n}\n"
                  "{ map \"q3dm2\" longname \"House of Pain\" bots \"sarge doom\" fraglimit 15 }",
                  "map=q3dm1,longname=Arena Gate,type=ffa tourney / "
                  "map=q3dm2,longname=House of Pain,bots=sarge doom,fraglimit=15"},
        ParseCase{"unquoted words end only at a blank, braces included",
                  "{ map q3dm1} longname Arena{Gate} }", "map=q3dm1},longname=Arena{Gate}"},
        ParseCase{"a quoted value runs over line breaks and ends at the next quote, where the "
                  "next token starts; a closing brace on a value's line is its value",
                  "{ longname \"Two\nlines\"b }", "longname=Two\nlines,b=}"},
        ParseCase{"line and block comments between tokens",
                  "// the arenas\n{ /* first */ map \"a\" // its name\n longname /* x */ \"A\" }",
                  "map=a,longname=A"},
        ParseCase{"a comment on the value's line leaves the value missing",
                  "{ map // none\n longname \"A\" }", "map=<NULL>,longname=A"},
        ParseCase{"a comment marker inside quotes is text", "{ longname \"a // b /* c\" }",
                  "longname=a // b /* c"},
        ParseCase{"a value on the next line is missing, and that line's first token is a key",
                  "{ map\n\"q3dm1\" longname \"A\" }", "map=<NULL>,q3dm1=longname,A=}"},
        ParseCase{"an empty quoted value is missing too", "{ map \"\" type \"ffa\" }",
                  "map=<NULL>,type=ffa"},
        ParseCase{"an empty quoted key ends the block", "{ map a \"\" b type ffa }", "map=a"},
        ParseCase{"the later value of a key replaces the earlier",
                  "{ longname \"A\" map a longname \"B\" }", "map=a,longname=B"},
        ParseCase{"keys differing in case are both kept", "{ longname \"A\" LongName \"B\" }",
                  "longname=A,LongName=B"},
        ParseCase{"a pair holding a backslash, semicolon or double quote is dropped",
                  "{ map a longname \"x\\\\y\" type \"ffa;quit\" bots b\"c }", "map=a"},
        ParseCase{"a token outside a block that is not an opening brace ends the file",
                  "{ map a } map b { map c }", "map=a"},
        ParseCase{"a block cut off by the end of the file is kept", "{ map a longname \"A",
                  "map=a,longname=A"},
        ParseCase{"a NUL byte ends the text", QByteArray("{ map a }\0{ map b }", 19), "map=a"},
        ParseCase{"bytes from 0x80 are blanks outside quotes and text inside",
                  "{ map caf\xc3\xa9 longname \"caf\xc3\xa9\" }", "map=caf,longname=caf\xc3\xa9"},
        ParseCase{"a value is cut to what fits the game's 1,023 bytes",
                  "{ longname \"" + longValue + "\" }", "longname=" + longValue.first(1013)},
        ParseCase{"a pair that would pass 1,023 bytes is dropped",
                  "{ map a longname \"" + longValue + "\" type ffa }", "map=a,type=ffa"},
        ParseCase{"nothing but blanks and comments gives no block", " \n// x\n/* y */\t", ""}));

// Parsing keeps longname and LongName as two pairs; only the lookup ignores case. LONGNAME matches
// both, and the later one, "B", wins.
TEST(InfoBlock, FindsTheValueSetLastAmongKeysEqualWithoutRegardToCase) {
    const std::vector<InfoBlock> blocks =
        parseInfoBlocks("{ longname \"A\" LongName \"B\" map q3dm1 }");
    // An assertion that ends the test, because the lines below read blocks[0].
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].value("LONGNAME"), "B");
    EXPECT_EQ(blocks[0].value("Map"), "q3dm1");
    // A key that is not there gives an empty value, not an error.
    EXPECT_EQ(blocks[0].value("type"), "");
}

struct ColourCase {
    QString text;
    QString shown;
};

// The caret and the character after it go together. A character outside the basic plane takes two
// UTF-16 units, and both must go, or half a character would be left in the text.
TEST(ColourCodes, AreRemovedAsTheGameDrawsText) {
    const ColourCase cases[] = {
        {u"^1Blood ^7Run"_qs, u"Blood Run"_qs},
        {u"^^1x"_qs, u"^x"_qs},             // "^^" is no code; "^1" is
        {u"end^"_qs, u"end^"_qs},           // a "^" at the end is drawn
        {u"^xa^!b"_qs, u"ab"_qs},           // any character after "^" makes a code
        {u"a^\u00e9b"_qs, u"ab"_qs},        // a non-ASCII character after "^" goes whole
        {u"a^\U0001F600b"_qs, u"ab"_qs},    // so does one outside the basic plane
        {u"tab\there\n"_qs, u"tabhere"_qs}, // control characters are not drawn
        {u"caf\u00e9"_qs, u"caf\u00e9"_qs},
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(withoutColourCodes(c.text), c.shown) << c.text.toStdString();
}

} // namespace
