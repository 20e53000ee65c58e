#pragma once

#include <string>
#include <vector>

namespace trelvane {

// Exit statuses of trelvane-cli.
inline constexpr int EXIT_DONE = 0;    // no message was shown
inline constexpr int EXIT_MESSAGE = 1; // the work ended with a message
inline constexpr int EXIT_USAGE = 2;   // the command line was wrong

} // namespace trelvane

// Each command gets the arguments after its own name. Messages go through
// ShowMessage; main() counts them for the exit status.
int RunCommand(const std::vector<std::string>& args);
int ZoneCommand(const std::vector<std::string>& args);
int NewCallCommand(const std::vector<std::string>& args);
int PresetsCommand(const std::vector<std::string>& args);

// Prints "trelvane-cli: <problem>", the usage of command and where to find
// its help to stderr and returns EXIT_USAGE. An empty command stands for all
// of them.
int UsageError(const std::string& command, const std::string& problem);

// The answer to --help and `help COMMAND`: prints the help of command
// (empty: the whole tool) to stdout and returns EXIT_DONE.
int ShowUsage(const std::string& command);
