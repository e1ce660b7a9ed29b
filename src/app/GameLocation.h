#pragma once

#include <QString>

// Where the program runs: its own file and the process's current folder.
struct GameLocation {
    QString programPath;   // full path of the running program
    QString workingFolder; // current directory, where relative searches start

    // The running process's location.
    static GameLocation current();
};
