#pragma once

#include "base/EngineFamily.h"
#include "launch/EngineCommands.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The value a "+set <name> <value>" on the command line gives a cvar the engine reads once at
// start-up (fs_homepath, com_homepath, fs_basegame): the last such command that runs sets it.
// ioquake3 applies only commands whose first word is exactly "set"; Quake3e takes it in any
// case. Cvar names compare without regard to case. Nothing when no command sets it.
std::optional<QString> startupCvar(const EngineCommandLine& line, QStringView name,
                                   EngineFamily engine);

// The words of one command as the engine's tokenizer cuts them: at blanks, a quoted word whole
// (without its quotes), and nothing from "//" or inside "/* */" outside quotes.
QStringList commandWords(QStringView command);
