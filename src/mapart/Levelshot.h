#pragma once

#include "mapart/GameFiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <array>
#include <optional>

// Which file the game shows as a map's picture. Its menus ask the renderer for
// "levelshots/<map>", and the renderer (R_LoadImage in code/renderergl1/tr_image.c) tries its image
// loaders in their order of preference, each reading its name through the whole search path: a
// .tga anywhere in the search path wins over a .jpg in the archive searched first.

// The renderer's loaders in its order of preference.
inline constexpr std::array<const char*, 6> imageExtensions = {"tga", "jpg", "jpeg",
                                                               "png", "pcx", "bmp"};

// The game paths the renderer tries for map's picture, in order. The name is first cut to 63
// bytes (MAX_QPATH); when it then ends in a known extension ("levelshots/x.jpg") that name comes
// first and the others are tried on the name without it; an unknown one ("levelshots/x.v2") stays
// and each extension is added after it.
QList<QByteArray> levelshotPaths(QByteArrayView map);

struct Levelshot {
    GameFile file;
    QByteArray extension; // lowercase: which loader reads it
};

// The first of levelshotPaths(map) that files holds. Left out: a shader script defining
// "levelshots/<map>" itself, which the renderer would take before any file.
std::optional<Levelshot> findLevelshot(const GameFiles& files, QByteArrayView map);
