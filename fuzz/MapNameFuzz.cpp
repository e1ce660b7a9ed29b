// The map-name rule over any entry path: a name is given only for a path the engine's "map"
// command reaches with it, and checking or quoting a name never fails.
#include "FuzzInput.h"
#include "mapnames/MapName.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = QString::fromUtf8(bytesOf(data, size));
    const QString name = mapNameOf(path);
    if (!name.isEmpty()) {
        QString normalised = path;
        normalised.replace(u'\\', u'/');
        FUZZ_CHECK(normalised.compare(QStringLiteral("maps/") + name + QStringLiteral(".bsp"),
                                      Qt::CaseInsensitive) == 0);
    }
    (void)isSafeMapName(name);
    (void)isSafeMapName(path);
    return 0;
}
