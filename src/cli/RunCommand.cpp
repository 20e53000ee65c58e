#include "cli/Commands.h"

// Placeholder until the engine behind this command is in place.
int RunCommand(const std::vector<std::string>& /*args*/)
{
    return UsageError("run", "the run command is not available yet");
}
