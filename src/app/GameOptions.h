#pragma once

#include "app/Collation.h"
#include "app/controls/ItemList.h"
#include "app/controls/SimpleControls.h"
#include "launch/StandardRules.h"

// The engine to start, the standard rules and the command line. No handler of its own: the Start
// button and the profiles read and set these.
class GameOptions {
public:
    explicit GameOptions(const Collation* collation) : ExecutableBox(collation) {}

    Page GameOptionsPage;
    CheckBox RulesBox{true};
    // Shown on the box: what checking it does to the game.
    static QString rulesBoxTip() { return standardRulesDescription(); }
    DropDownList ExecutableBox;
    EditableCombo CommandLine;
};
