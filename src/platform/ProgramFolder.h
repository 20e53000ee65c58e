#pragma once

#include <string>

// The folder of the running program's executable, without a trailing
// separator, for finding what is installed beside it (the bat call presets).
// argv0 is the first argument of main, used only where the system cannot
// say (then a program started through PATH may not be found; the result is
// the current folder). Qt programs ask Qt instead.
std::string ProgramFolder(const char* argv0);
