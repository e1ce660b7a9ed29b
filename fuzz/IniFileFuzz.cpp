// Tarvolin.ini and cvarlist.ini as anyone may have edited them: any bytes read, and a value
// written into that file reads back as written, whatever the rest of the file holds.
#include "FuzzInput.h"
#include "files/IniFile.h"

#include <cstdio>
#include <cstdlib>

namespace {

// What the writer turns into blanks, since a line break or a NUL cannot stand inside one line.
QString asSingleLine(QString value) {
    for (QChar& c : value)
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    const QString path = writeScratchFile(QStringLiteral("input.ini"), bytes);
    const IniFile ini(path);
    const IniFile::Snapshot snapshot = ini.read();
    (void)snapshot.readInteger(QStringLiteral("cvars"), QStringLiteral("count"), 0);
    (void)snapshot.readString(QStringLiteral("Configuration"), QStringLiteral("Exe"));
    (void)snapshot.numberedValues(
        QStringLiteral("Profiles"), QStringLiteral("Profile"),
        snapshot.readInteger(QStringLiteral("Profiles"), QStringLiteral("Count"), 0));

    // The value: the input's last bytes, so that the file and the value vary together.
    const QString value = QString::fromUtf8(bytes.right(300));
    const QString section = QStringLiteral("Fuzz");
    const QString key = QStringLiteral("Value");
    ini.writeString(section, key, value);
    FUZZ_CHECK(ini.readString(section, key) == asSingleLine(value));
    FUZZ_CHECK(ini.read().readString(section, key) == asSingleLine(value));
    return 0;
}
