#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "survey/BatchRun.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Hands the run the activity file named on the command line, as a full path,
// the way the window's dialog hands back the user's choice.
class GivenFile final : public FileDialogHandler {
public:
    explicit GivenFile(const std::string& argument)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path full = fs::absolute(fs::path(argument), ec);
        if (ec)
            full = fs::path(argument);
        m_Path = full.string();
        m_Name = full.filename().string();
    }

    bool ChooseOpenFile(const std::string& /*filter*/, const std::string& /*initialFile*/,
                        std::string& path, std::string& name) override
    {
        path = m_Path;
        name = m_Name;
        return true;
    }

private:
    std::string m_Path;
    std::string m_Name;
};

// The tool never asks: --shape gives the answer to the directional-response
// question, so the question itself is not shown and does not count as a
// message. Everything else is passed on to the handler installed before.
class ShapeAnswer final : public MessageHandler {
public:
    explicit ShapeAnswer(bool useDetector)
        : m_UseDetector(useDetector), m_Previous(SetMessageHandler(this))
    {
    }
    ~ShapeAnswer() override { SetMessageHandler(m_Previous); }
    ShapeAnswer(const ShapeAnswer&) = delete;
    ShapeAnswer& operator=(const ShapeAnswer&) = delete;

    void Show(const std::string& text) override
    {
        ++m_Shown;
        if (m_Previous)
            m_Previous->Show(text);
        else
            WriteMessageLine(text);
    }
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        ++m_Shown;
        if (m_Previous)
            m_Previous->ShowAt(text, location);
        else
            WriteMessageLine(text, location);
    }
    bool AskYesNo(const std::string& /*text*/) override { return m_UseDetector; }

    int m_Shown = 0;

private:
    bool m_UseDetector;
    MessageHandler* m_Previous;
};

} // namespace

int RunCommand(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    std::string definitions; // empty: the current folder
    bool useDetector = false;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || !IsOption(arg)) {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help")
            return ShowUsage("run");
        OptionArgument argument = SplitOption(arg);
        const std::string& option = argument.name;
        if (option != "--definitions" && option != "--shape")
            return UsageError("run", "unknown option '" + option + "'");
        if (!TakeOptionValue(args, i, argument))
            return UsageError("run", option + " needs a value");
        const std::string& value = argument.value;
        if (option == "--definitions") {
            definitions = AsFolder(value);
        } else if (value == "theory") {
            useDetector = false;
        } else if (value == "detector") {
            useDetector = true;
        } else {
            return UsageError("run", "--shape must be theory or detector, not '" + value + "'");
        }
    }
    if (files.empty())
        return UsageError("run", "no activity file given");

    ShapeAnswer answer(useDetector);
    // One run object for all files, as the window keeps one: each file is
    // run on its own, and a failure in one leaves the next unaffected.
    BatchRun run;
    std::string runFilePath;
    for (const std::string& file : files) {
        GivenFile given(file);
        FileDialogHandler* previous = SetFileDialogHandler(&given);
        run.OnRun(definitions, "", runFilePath);
        SetFileDialogHandler(previous);
    }
    return answer.m_Shown > 0 ? EXIT_MESSAGE : EXIT_DONE;
}
