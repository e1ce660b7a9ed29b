// A cvar config edited by hand, then saved by the tuning page: whatever the file held, reading the
// saved lines gives back the page's values, and every line that sets none of the page's cvars keeps
// its text.
#include "FuzzInput.h"
#include "files/TextFile.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/CvarConfigReading.h"
#include "tuning/CvarConfigWriting.h"

#include <cstdio>
#include <cstdlib>

namespace {

const ValueTextFormat format{QStringLiteral("."), QStringLiteral(",")};
const CvarRows rows = {{QStringLiteral("com_maxfps"), QStringLiteral("125.000")},
                       {QStringLiteral("cg_fov"), QStringLiteral("-90.500")},
                       {QStringLiteral("r_gamma"), QStringLiteral("1.250")}};

bool setsAPageCvar(const QString& line) {
    for (const CvarSetting& setting : cvarSettings(line)) {
        const QString name =
            asciiLower(QStringView(line).sliced(setting.nameStart, setting.nameLength));
        for (const CvarRow& row : rows)
            if (name == row.name)
                return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = TextFile::splitLines(TextFile::decode(bytesOf(data, size)));
    QStringList names;
    for (const CvarRow& row : rows)
        names.append(row.name);
    (void)readCvarValues(lines, names, format);

    const QStringList saved = rewriteCvarConfigLines(lines, rows, format);
    FUZZ_CHECK(saved.size() >= lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!setsAPageCvar(lines.at(i)))
            FUZZ_CHECK(saved.at(i) == lines.at(i));
    const QList<std::optional<QString>> read = readCvarValues(saved, names, format);
    for (qsizetype i = 0; i < rows.size(); ++i)
        FUZZ_CHECK(read.at(i) && *read.at(i) == rows.at(i).value);
    (void)encodeCvarConfig(saved);
    return 0;
}
