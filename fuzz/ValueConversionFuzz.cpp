// The tuning page's numbers: any text either reads or is refused with an error, and every value
// shown reads back as itself in both number formats.
#include "FuzzInput.h"
#include "base/Error.h"
#include "tuning/Thousandths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const ValueTextFormat formats[] = {
    {QStringLiteral("."), QStringLiteral(",")},
    {QStringLiteral(","), QString(QChar(0x202F))},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= sizeof(Thousandths)) {
        Thousandths value;
        std::memcpy(&value, data, sizeof value);
        for (const ValueTextFormat& format : formats)
            FUZZ_CHECK(TextToThousandths(ThousandthsToText(value, format), format) == value);
    }
    const QString text = QString::fromUtf8(bytesOf(data, size));
    for (const ValueTextFormat& format : formats) {
        try {
            const Thousandths value = TextToThousandths(text, format);
            FUZZ_CHECK(TextToThousandths(ThousandthsToText(value, format), format) == value);
        } catch (const Error&) {
        }
        (void)DisplayToConfigText(text, format);
    }
    return 0;
}
