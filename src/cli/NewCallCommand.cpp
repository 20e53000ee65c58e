#include "cli/Commands.h"

// Placeholder until the engine behind this command is in place.
int NewCallCommand(const std::vector<std::string>& /*args*/)
{
    return UsageError("newcall", "the newcall command is not available yet");
}
