// Prints what the program reads a config file to set, for checking against a real engine by hand
// (tests/engine/compare_config_reading.py): for each name given that a command of the file sets,
// the name and the value the game stores, from the last command that sets it. With
// `--save name=value` first, the tuning page's Save of that one value runs on the file before.
#include "base/Error.h"
#include "files/TextFile.h"
#include "tuning/ConfigText.h"
#include "tuning/CvarConfigLine.h"
#include "tuning/CvarConfigWriting.h"

#include <QHash>
#include <QSet>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    int first = 1;
    CvarRows saved;
    if (argc > 2 && std::strcmp(argv[1], "--save") == 0) {
        const QStringList row = QString::fromLocal8Bit(argv[2]).split(u'=');
        if (row.size() == 2)
            saved.append({row[0], row[1]});
        first = 3;
    }
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: %s [--save <cvar>=<value>] <config file> <cvar name>...\n",
                     argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[first]);
    if (!saved.isEmpty()) {
        try {
            saveCvarConfig(path, saved, {QStringLiteral("."), QStringLiteral(",")});
        } catch (const Error& error) {
            std::printf("refused: %s\n", error.what());
            return 3;
        }
    }
    QSet<QString> names;
    for (int i = first + 1; i < argc; ++i)
        names.insert(asciiLower(QString::fromLocal8Bit(argv[i])));
    const ConfigText text(TextFile::readBytes(path));
    QHash<QString, QString> last;
    for (const CvarSetting& setting : cvarSettings(text, names))
        last.insert(asciiLower(setting.name), setting.storedValue);
    for (int i = first + 1; i < argc; ++i) {
        const QString name = asciiLower(QString::fromLocal8Bit(argv[i]));
        // In the file's own bytes, as the engine prints them.
        if (last.contains(name))
            std::printf("%s \"%s\"\n", argv[i], text.encode(last.value(name)).constData());
    }
    return 0;
}
