#pragma once

#include <cstdio>
#include <string>

// What trelvane-cli says about itself: the short usage shown with a usage
// error, the full help of --help and `help COMMAND`, and --version. The man
// page trelvane-cli.1 says the same at more length; a test keeps them in step.

// True for the name of a command that has help: run, zone, newcall, help.
bool IsCommandName(const std::string& command);

// The synopsis of command (empty: of every command), for a usage error.
void WriteUsage(const std::string& command, std::FILE* stream);

// The full help of command (empty: the whole tool): every option with its
// unit, default and range, and an example.
void WriteHelp(const std::string& command, std::FILE* stream);

// "trelvane-cli 1.2", and on a second line the commit the program was built
// from when the build knew it.
void WriteVersion(std::FILE* stream);
