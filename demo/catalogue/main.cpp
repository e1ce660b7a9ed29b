// Writes the catalogue of common cvars that `cmake --install` puts beside the program, in the
// number format of the one who installs it, which the program reads the catalogue's bounds in.
// Writes nothing over a catalogue that is there already: it is the player's own.

#include "../generator/Catalogue.h"
#include "../generator/Failure.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: tarvolin_write_catalogue <path of cvarlist.ini>\n";
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    if (QFile::exists(path)) {
        std::cout << "kept the catalogue that is there: " << argv[1] << '\n';
        return 0;
    }
    try {
        QSaveFile file(path);
        const QByteArray text = cvarCatalogue();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            throw Failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    } catch (const Failure& failure) {
        std::cerr << "tarvolin_write_catalogue: " << failure.what() << '\n';
        return 1;
    }
    std::cout << "wrote a catalogue of common cvars: " << argv[1] << '\n';
    return 0;
}
