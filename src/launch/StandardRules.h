#pragma once

#include <QList>
#include <QString>

// The fixed settings behind "Load standart rules": the physics, frame timing and record-name format
// that make runs comparable, passed to the engine ahead of the player's own configs.
extern const QString StandardRules;

struct RuleSetting {
    QString cvar;
    QString value; // as the game takes it, without the quotes around it

    bool operator==(const RuleSetting&) const = default;
};

// The settings of StandardRules, in order.
QList<RuleSetting> standardRuleSettings();

// What the rules do to the game, for the player who wonders whether to leave them checked: each
// setting, when it applies, and which of them the game keeps in its own config afterwards.
QString standardRulesDescription();
