#include "launch/StandardRules.h"

// Kept character for character: the values fix the physics of a run and the format names the
// recorded runs, so any change here makes new records incomparable with older ones.
const QString StandardRules = QStringLiteral(
    "+set timescale 1 +set g_synchronousClients 1 +set pmove_fixed 0 +set pmove_msec 8 "
    "+set sv_fps 125 +set com_maxfps 125 +set g_speed 320 +set g_gravity 800 "
    "+set g_knockback 1000 +set sv_cheats 0 "
    "+set df_ar_format \"$map.$-route[$gt.$phys.$-mode]$m.$-s.$-ms($pl.$plc)\"");
