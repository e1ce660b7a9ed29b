#include "Catalogue.h"

#include "Failure.h"
#include "Files.h"

#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

struct Cvar {
    const char* name;
    double min;
    double max;
    double inc;
    const char* description;
};

// Bounds are those a player would sensibly use, not every value the engine accepts. Descriptions
// avoid commas and quotes so that any INI reader takes them whole.
constexpr Cvar cvars[] = {
    {"com_maxfps", 30, 333, 1,
     "Highest frame rate the engine draws.\\nAt 125 and 333 the physics rounding lets players "
     "jump a little higher."},
    {"cg_fov", 90, 130, 1,
     "Horizontal field of view in degrees.\\nWider views show more at the edges and make things "
     "look smaller."},
    {"sensitivity", 0.5, 20, 0.05, "Mouse sensitivity.\\nThe default is 5."},
    {"r_gamma", 0.5, 3, 0.05,
     "Brightness correction of the whole screen.\\n1 leaves colours unchanged. Higher values "
     "lighten dark areas."},
    {"s_volume", 0, 1, 0.05, "Volume of sound effects.\\nThe default is 0.8."},
    {"s_musicvolume", 0, 1, 0.05, "Volume of the background music.\\n0 turns the music off."},
    {"cg_drawFPS", 0, 1, 1, "Shows the frame rate in the top right corner of the screen."},
    {"cl_maxpackets", 15, 125, 1,
     "Most packets per second the client sends to the server.\\nMore packets give smoother play "
     "on a good connection."},
    {"rate", 4000, 25000, 1000,
     "Most bytes per second the server may send to this client.\\n25000 suits any broadband "
     "connection."},
    {"snaps", 20, 40, 1,
     "Snapshots per second asked of the server.\\nThe server's sv_fps sets the real limit."},
    {"r_picmip", 0, 3, 1,
     "Lowers texture detail: each step halves the size of the textures.\\n0 is full detail. "
     "Takes effect after vid_restart."},
    {"r_mode", -1, 11, 1,
     "Screen resolution from the engine's list of video modes.\\n-1 uses r_customwidth and "
     "r_customheight. Takes effect after vid_restart."},
    {"r_subdivisions", 1, 20, 1,
     "How finely curved surfaces are cut into triangles.\\nLower values give smoother curves at a "
     "cost in speed. The default is 4."},
    {"cg_gibs", 0, 1, 1, "Shows flying body parts when a player is blown apart."},
    {"cg_brassTime", 0, 10000, 500,
     "Milliseconds that ejected shell casings stay on the ground.\\n0 turns them off."},
    {"cg_marks", 0, 1, 1, "Shows bullet holes and scorch marks on walls."},
    {"cg_draw3dIcons", 0, 1, 1,
     "Draws the status bar icons as turning 3D models instead of flat pictures."},
    {"cg_drawGun", 0, 3, 1,
     "0 hides the weapon in your hand and 1 shows it.\\nSome engines add 2 for a weapon that does "
     "not bob and 3 for a see-through weapon."},
    {"m_pitch", -0.1, 0.1, 0.001,
     "Degrees the view turns up or down per unit of mouse movement before sensitivity.\\nThe "
     "default is 0.022. Negative values invert the mouse."},
    {"m_yaw", 0.005, 0.1, 0.001,
     "Degrees the view turns left or right per unit of mouse movement before sensitivity.\\nThe "
     "default is 0.022."},
    {"com_hunkmegs", 56, 512, 8,
     "Megabytes of memory set aside for maps and models.\\nLarge custom maps need more. Takes "
     "effect when the game starts."},
    {"r_intensity", 1, 3, 0.05,
     "Brightens all textures when they are loaded.\\nHigh values wash out colours. Takes effect "
     "after vid_restart."},
    {"cg_shadows", 0, 3, 1,
     "Player shadows: 0 none and 1 a simple dark disc.\\n2 casts stencil shadows and needs "
     "r_stencilbits 8. 3 flattens the model onto the floor."},
};

// The catalogue allows at most three decimals, so whole thousandths hold every value exactly.
std::int64_t thousandths(const char* cvar, double value) {
    const double scaled = value * 1000;
    const double rounded = std::round(scaled);
    if (std::abs(scaled - rounded) > 1e-6)
        throw Failure(QStringLiteral("cvar %1: %2 has more than three decimals")
                          .arg(QLatin1String(cvar))
                          .arg(value));
    return static_cast<std::int64_t>(rounded);
}

// Plain decimal text: no exponent, no grouping, no trailing zeros. The launcher reads the
// catalogue's numbers in the player's own number format, so the demo is written in the format of
// the machine it is made on.
QString decimal(std::int64_t milli) {
    const std::int64_t magnitude = milli < 0 ? -milli : milli;
    QString text = QString::number(magnitude / 1000);
    if (const std::int64_t fraction = magnitude % 1000; fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 3, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += QLocale::system().decimalPoint() + digits;
    }
    return milli < 0 ? QLatin1Char('-') + text : text;
}

QStringList section(const Cvar& cvar) {
    const std::int64_t min = thousandths(cvar.name, cvar.min);
    const std::int64_t max = thousandths(cvar.name, cvar.max);
    const std::int64_t inc = thousandths(cvar.name, cvar.inc);
    // The launcher's track bar needs at least one step between the bounds.
    if (inc <= 0 || min >= max || max - min < inc)
        throw Failure(QStringLiteral("cvar %1: bounds %2..%3 do not allow a step of %4")
                          .arg(QLatin1String(cvar.name), decimal(min), decimal(max), decimal(inc)));
    return {QStringLiteral("[%1]").arg(QLatin1String(cvar.name)),
            QStringLiteral("min=") + decimal(min),
            QStringLiteral("max=") + decimal(max),
            QStringLiteral("inc=") + decimal(inc),
            QStringLiteral("description=") + QLatin1String(cvar.description),
            QString()};
}

} // namespace

QByteArray cvarCatalogue() {
    QStringList lines{QStringLiteral("[cvars]"), QStringLiteral("count=%1").arg(std::size(cvars))};
    QStringList sections;
    QSet<QString> seen;
    int index = 0;
    for (const Cvar& cvar : cvars) {
        // INI section names are matched without regard to case, so duplicates must be too.
        const QString key = QString::fromLatin1(cvar.name).toLower();
        if (seen.contains(key))
            throw Failure(QStringLiteral("cvar %1 is listed twice").arg(QLatin1String(cvar.name)));
        seen.insert(key);
        lines << QStringLiteral("cvar%1=%2").arg(index++).arg(QLatin1String(cvar.name));
        sections << section(cvar);
    }
    lines << QString() << sections;
    // The catalogue is edited by hand on Windows as often as not, so it keeps Windows line ends.
    return textLines(lines, "\r\n");
}
