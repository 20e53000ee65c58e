#include "cli/Commands.h"
#include "platform/Messages.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const USAGE_RUN =
    "usage: trelvane-cli run ACTIVITY_FILE|FOLDER... [--definitions DIR] [--shape theory|detector]\n"
    "                        [--jobs N]\n";
const char* const USAGE_ZONE =
    "usage: trelvane-cli zone [--temperature C] [--humidity PCT] [--elevation M | --pressure ATM]\n"
    "                         [--frequency KHZ] [--amplitude DB] [--threshold DB] [--diameter MM]\n"
    "                         [--call NAME] [--detector NAME --setting S] [--shape]\n"
    "                         [--definitions DIR] [--scale 0..7] [--points]\n";
const char* const USAGE_NEWCALL =
    "usage: trelvane-cli newcall --dmax M [--temperature C] [--humidity PCT]\n"
    "                            [--elevation M | --pressure ATM] [--frequency KHZ]\n"
    "                            [--threshold DB] [--name NAME --definitions DIR]\n";

// Writes each message as the default handler does and counts them, so the
// exit status can tell whether the work ended with a message.
class CountingHandler final : public MessageHandler {
public:
    void Show(const std::string& text) override
    {
        WriteMessageLine(text);
        ++m_Count;
    }
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        WriteMessageLine(text, location);
        ++m_Count;
    }
    bool AskYesNo(const std::string& text) override
    {
        Show(text);
        return false;
    }
    int m_Count = 0;
};

void WriteUsage(const std::string& command, FILE* stream)
{
    if (command == "run" || command.empty())
        std::fputs(USAGE_RUN, stream);
    if (command == "zone" || command.empty())
        std::fputs(USAGE_ZONE, stream);
    if (command == "newcall" || command.empty())
        std::fputs(USAGE_NEWCALL, stream);
    std::fflush(stream);
}

} // namespace

int UsageError(const std::string& command, const std::string& problem)
{
    std::fprintf(stderr, "trelvane-cli: %s\n", problem.c_str());
    WriteUsage(command, stderr);
    return EXIT_USAGE;
}

int ShowUsage(const std::string& command)
{
    WriteUsage(command, stdout);
    return EXIT_DONE;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return UsageError("", "no command given");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help")
        return ShowUsage("");
    std::vector<std::string> args(argv + 2, argv + argc);

    CountingHandler handler;
    SetMessageHandler(&handler);
    int status;
    if (command == "run")
        status = RunCommand(args);
    else if (command == "zone")
        status = ZoneCommand(args);
    else if (command == "newcall")
        status = NewCallCommand(args);
    else
        status = UsageError("", "unknown command '" + command + "'");
    SetMessageHandler(nullptr);

    if (status == EXIT_DONE && handler.m_Count > 0)
        status = EXIT_MESSAGE;
    return status;
}
