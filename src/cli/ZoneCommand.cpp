#include "cli/Commands.h"

// Placeholder until the engine behind this command is in place.
int ZoneCommand(const std::vector<std::string>& /*args*/)
{
    return UsageError("zone", "the zone command is not available yet");
}
