#pragma once

#include <QString>
#include <QStringView>

// Titles and names in the game's data may hold colour codes: "^" and the character after it pick
// the colour of what follows and are not drawn. The rule is the one of the original game code
// (Q_IsColorString in q_shared.h), which the menus of baseq3 and of most mods are built from: "^"
// followed by any character but "^" and the text's end. (ioquake3's own copy narrowed it to "^"
// followed by a letter or digit; its menus use the game code's copy.)

// The text as the game draws it, for display and search: the colour codes removed, and control
// characters too, which the game never draws. "^^1x" gives "^x": the first "^" is drawn, "^1" is
// a code.
QString withoutColourCodes(QStringView text);
