#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// A model of how ioquake3 runs an exec'd config, written the engine's way (a NUL-terminated buffer
// that commands are cut off the front of, C strings, token pointers), to check the program's own
// reading against. It follows code/qcommon/cmd.c (Cbuf_Execute, Cmd_TokenizeString) and cvar.c
// (Cvar_Set_f, Cvar_Command), built for x86, where a char is signed.
namespace EngineCommandBuffer {

// The value tokens of one command that set a cvar; the game stores them joined by single spaces.
using Value = std::vector<std::string>;

// For each cvar set while running text (names lower-cased), the value of each command that set it,
// in the order they ran. Names in existing are cvars the game has, which a command of their name
// followed by a value sets.
std::map<std::string, std::vector<Value>> run(const std::string& text,
                                              const std::set<std::string>& existing);

} // namespace EngineCommandBuffer
