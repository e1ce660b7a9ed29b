// A cvar config edited by hand, then saved by the tuning page: whatever the file held, the saved
// file gives back the page's values, keeps what follows its text's end, and a second save changes
// nothing.
#include "FuzzInput.h"
#include "tuning/ConfigText.h"
#include "tuning/CvarConfigReading.h"
#include "tuning/CvarConfigWriting.h"

#include <cstdio>
#include <cstdlib>

namespace {

const ValueTextFormat format{QStringLiteral("."), QStringLiteral(",")};
const CvarRows rows = {{QStringLiteral("com_maxfps"), QStringLiteral("125.000")},
                       {QStringLiteral("cg_fov"), QStringLiteral("-90.500")},
                       {QStringLiteral("r_gamma"), QStringLiteral("1.250")},
                       {QStringLiteral("s_volume"), QString()}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray old = bytesOf(data, size);
    QStringList names;
    for (const CvarRow& row : rows)
        names.append(row.name);
    const ConfigText text(old);
    const QList<std::optional<QString>> before = readCvarValues(text, names, format);

    // Refused only when a longer value would move where a command over 1,023 units is cut.
    const std::optional<CvarConfigEdit> edit = editCvarConfig(old, rows, format);
    if (!edit)
        return 0;
    FUZZ_CHECK(edit->values == 3);
    FUZZ_CHECK(edit->bytes.endsWith(QByteArrayView(old).sliced(text.byteOffset(text.size()))));
    const QList<std::optional<QString>> read =
        readCvarValues(ConfigText(edit->bytes), names, format);
    for (qsizetype i = 0; i < rows.size(); ++i)
        FUZZ_CHECK(rows.at(i).value.isEmpty() ? read.at(i) == before.at(i)
                                              : read.at(i) && *read.at(i) == rows.at(i).value);
    const std::optional<CvarConfigEdit> again = editCvarConfig(edit->bytes, rows, format);
    FUZZ_CHECK(again && again->bytes == edit->bytes);
    return 0;
}
