// Generates the demo game folder that the launcher can be tried on without Quake III installed.

#include "Failure.h"
#include "GameFolder.h"

#include <QFile>
#include <QString>
#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: tarvolin_make_demo <game folder>\n";
        return 2;
    }
    try {
        writeDemoGame(QFile::decodeName(argv[1]));
    } catch (const Failure& failure) {
        std::cerr << "tarvolin_make_demo: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
