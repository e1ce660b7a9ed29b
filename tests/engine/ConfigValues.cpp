// Prints what the program reads a config file to set, for checking against a real engine by hand
// (tests/engine/compare_config_reading.py): for each name given that a command of the file sets,
// the name and the value the game stores, from the last command that sets it.
#include "files/TextFile.h"
#include "tuning/ConfigText.h"
#include "tuning/CvarConfigLine.h"

#include <QHash>
#include <QSet>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <config file> <cvar name>...\n", argv[0]);
        return 2;
    }
    QSet<QString> names;
    for (int i = 2; i < argc; ++i)
        names.insert(asciiLower(QString::fromLocal8Bit(argv[i])));
    const ConfigText text(TextFile::readBytes(QString::fromLocal8Bit(argv[1])));
    QHash<QString, QString> last;
    for (const CvarSetting& setting : cvarSettings(text, names))
        last.insert(asciiLower(setting.name), setting.storedValue);
    for (int i = 2; i < argc; ++i) {
        const QString name = asciiLower(QString::fromLocal8Bit(argv[i]));
        if (last.contains(name))
            std::printf("%s \"%s\"\n", argv[i], last.value(name).toUtf8().constData());
    }
    return 0;
}
