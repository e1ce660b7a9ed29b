// Text files as the game's tools write them: any bytes decode, and splitting into lines loses
// nothing but the line breaks.
#include "FuzzInput.h"
#include "files/TextFile.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = TextFile::decode(bytesOf(data, size));
    const QStringList lines = TextFile::splitLines(text);
    qsizetype kept = 0;
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
        kept += line.size();
    }
    qsizetype breaks = 0;
    for (QChar c : text)
        breaks += c == u'\r' || c == u'\n';
    FUZZ_CHECK(kept + breaks == text.size());
    return 0;
}
