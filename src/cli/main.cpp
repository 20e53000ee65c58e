#include "cli/Commands.h"
#include "cli/Help.h"
#include "files/Presets.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace trelvane;

namespace {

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
    // A warning changes no number, so it leaves the exit status alone; the
    // command that takes warnings for errors counts them itself.
    bool WarnAt(const std::string& text, const MessageLocation& location) override
    {
        WriteWarningLine(text, location);
        return true;
    }
    int m_Count = 0;
};

} // namespace

int UsageError(const std::string& command, const std::string& problem)
{
    std::fprintf(stderr, "trelvane-cli: %s\n", EscapeControls(problem).c_str());
    WriteUsage(command, stderr);
    if (command.empty() || command == "help")
        std::fputs("Try 'trelvane-cli --help' for more information.\n", stderr);
    else
        std::fprintf(stderr, "Try 'trelvane-cli help %s' for more information.\n",
                     EscapeControls(command).c_str());
    return EXIT_USAGE;
}

int ShowUsage(const std::string& command)
{
    WriteHelp(command, stdout);
    return EXIT_DONE;
}

int ShowVersion()
{
    WriteVersion(stdout);
    return EXIT_DONE;
}

// "help" alone is --help; "help COMMAND" the help of that command only.
int HelpCommand(const std::vector<std::string>& args)
{
    if (args.empty())
        return ShowUsage("");
    if (args.size() > 1)
        return UsageError("help", "help takes one command, not " + std::to_string(args.size()));
    if (args[0] == "--help")
        return ShowUsage("help");
    if (!IsCommandName(args[0]))
        return UsageError("help", "unknown command '" + args[0] + "'");
    return ShowUsage(args[0]);
}

namespace {

// Standard output closed early (a reader such as `head -1` that has seen
// enough) ends the printing, never the work: the results files are written
// all the same, and the exit status says the output was cut.
int FinishOutput(int status)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    const int error = errno;
    if (error != 0)
        std::fprintf(stderr, "trelvane-cli: cannot write to standard output: %s\n",
                     std::strerror(error));
    else
        std::fputs("trelvane-cli: cannot write to standard output\n", stderr);
    return status == EXIT_DONE ? EXIT_MESSAGE : status;
}

} // namespace

int main(int argc, char** argv)
{
#if defined(SIGPIPE)
    // A closed pipe fails the write instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    if (argc < 2)
        return UsageError("", "no command given");
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h")
        return FinishOutput(ShowUsage(""));
    if (command == "--version")
        return FinishOutput(ShowVersion());
    if (command == "help")
        return FinishOutput(HelpCommand(args));

    // The bat call presets installed with the tool, found by any command
    // that loads a call by name.
    FindPresetFolder(ProgramFolder(argv[0]));
    CountingHandler handler;
    SetMessageHandler(&handler);
    int status;
    if (command == "run")
        status = RunCommand(args);
    else if (command == "zone")
        status = ZoneCommand(args);
    else if (command == "newcall")
        status = NewCallCommand(args);
    else if (command == "presets")
        status = PresetsCommand(args);
    else
        status = UsageError("", "unknown command '" + command + "'");
    SetMessageHandler(nullptr);

    if (status == EXIT_DONE && handler.m_Count > 0)
        status = EXIT_MESSAGE;
    return FinishOutput(status);
}
