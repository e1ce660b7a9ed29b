// Any bytes as an arena or defi file: the blocks hold only what the game's info strings can hold,
// and a title made fit for display holds nothing the game does not draw.
#include "FuzzInput.h"
#include "files/TextFile.h"
#include "mapart/ColourCodes.h"
#include "mapart/InfoBlocks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    const std::vector<InfoBlock> blocks = parseInfoBlocks(bytes);
    for (const InfoBlock& block : blocks) {
        qsizetype length = 0;
        for (const auto& [key, value] : block.pairs) {
            FUZZ_CHECK(!key.isEmpty() && !value.isEmpty());
            FUZZ_CHECK(key.size() <= 1023 && value.size() <= 1023);
            for (const char banned : {'\\', ';', '"', '\0'})
                FUZZ_CHECK(!key.contains(banned) && !value.contains(banned));
            FUZZ_CHECK(!block.value(key).isEmpty());
            length += 2 + key.size() + value.size();
        }
        FUZZ_CHECK(length < 1024);
    }
    FUZZ_CHECK(parseInfoBlocks(bytes).size() == blocks.size());
    const QString shown = withoutColourCodes(TextFile::decode(bytes));
    for (const QChar c : shown)
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7F);
    return 0;
}
