#include "launch/StandardRules.h"

#include "launch/CommandLineSplit.h"

// Kept character for character: the values fix the physics of a run and the format names the
// recorded runs, so any change here makes new records incomparable with older ones.
const QString StandardRules = QStringLiteral(
    "+set timescale 1 +set g_synchronousClients 1 +set pmove_fixed 0 +set pmove_msec 8 "
    "+set sv_fps 125 +set com_maxfps 125 +set g_speed 320 +set g_gravity 800 "
    "+set g_knockback 1000 +set sv_cheats 0 "
    "+set df_ar_format \"$map.$-route[$gt.$phys.$-mode]$m.$-s.$-ms($pl.$plc)\"");

namespace {

// Of the rules' cvars, the one ioquake3 marks to be saved: a command-line "+set" is applied again
// after q3config.cfg and autoexec.cfg have run, and the game writes archived cvars into
// q3config.cfg when it quits, so the rules' value replaces the player's own for good.
const QString keptByTheGame = QStringLiteral("com_maxfps");

} // namespace

QList<RuleSetting> standardRuleSettings() {
    // No value holds a blank, so the words come in threes: "+set", the cvar, the value.
    const QStringList words = splitCommandLine(StandardRules);
    QList<RuleSetting> settings;
    for (qsizetype i = 0; i + 2 < words.size(); i += 3) {
        QString value = words.at(i + 2);
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.sliced(1, value.size() - 2);
        settings.append({words.at(i + 1), value});
    }
    return settings;
}

QString standardRulesDescription() {
    QStringList lines{QStringLiteral("Sets on the game's command line, over q3config.cfg and "
                                     "autoexec.cfg:")};
    QString kept;
    for (const RuleSetting& setting : standardRuleSettings()) {
        lines.append(QStringLiteral("    ") + setting.cvar + u' ' + setting.value);
        if (setting.cvar == keptByTheGame)
            kept = setting.cvar + u' ' + setting.value;
    }
    // One sentence a line: the tip wraps a long one to its own width.
    lines << QStringLiteral("The configs checked on Game Mods run after these and may change them.")
          << QStringLiteral("The game keeps %1 afterwards: it writes it into q3config.cfg when it "
                            "quits, over your own value, and starts with it again even with this "
                            "box unchecked.")
                 .arg(kept)
          << QStringLiteral("Tarvolin remembers this box from one Start to the next.");
    return lines.join(u'\n');
}
