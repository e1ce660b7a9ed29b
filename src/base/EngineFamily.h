#pragma once

// Which engine a game executable is, as far as what it is handed differs: the base game's cvar
// and, beyond that, how it reads its command line. The file reading that tells them apart and the
// command line built for them sit in different layers, so the value sits below both.
enum class EngineFamily {
    // ioquake3 and the games built on it (OpenArena among them).
    Ioquake3,
    Quake3e,
    // A script, or a program that names neither: its base game is set as ioquake3's is, the one
    // the standalone games build on, and its command line is held to the stricter limits of the
    // two.
    Unknown,
};
