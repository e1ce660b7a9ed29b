#pragma once

// Everything the program does from its start to its end: the single-instance check, the
// application, the main window shown centred and run until it closes. Returns the exit code.
int runProgram(int argc, char* argv[]);
