#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "files/LowerCase.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "survey/BatchRun.h"
#include "survey/SurveyPath.h"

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

    // The folder part of the full path, with its separator.
    std::string Folder() const { return m_Path.substr(0, m_Path.size() - m_Name.size()); }

private:
    std::string m_Path;
    std::string m_Name;
};

// The folder part of an argument as typed, with its separator; empty for a
// bare file name.
std::string TypedFolder(const std::string& argument)
{
#ifdef _WIN32
    const std::size_t separator = argument.find_last_of("\\/");
#else
    const std::size_t separator = argument.find_last_of('/');
#endif
    return separator == std::string::npos ? std::string() : argument.substr(0, separator + 1);
}

// The tool never asks: --shape gives the answer to the directional-response
// question, so the question itself is not shown and does not count as a
// message. Everything else is passed on to the handler installed before,
// with the survey files named as the user named the activity file (the run
// itself works on full paths) and, when several surveys run, the survey
// each message belongs to.
class ShapeAnswer final : public MessageHandler {
public:
    explicit ShapeAnswer(bool useDetector)
        : m_UseDetector(useDetector), m_Previous(SetMessageHandler(this))
    {
    }
    ~ShapeAnswer() override { SetMessageHandler(m_Previous); }
    ShapeAnswer(const ShapeAnswer&) = delete;
    ShapeAnswer& operator=(const ShapeAnswer&) = delete;

    // The survey run next: the argument as typed, and the full folder the
    // run is given for it. several: more than one survey on the command line.
    void SetSurvey(const std::string& argument, const std::string& fullFolder, bool several)
    {
        m_TypedFolder = TypedFolder(argument);
        m_FullFolder = fullFolder;
        m_Survey = several ? argument : std::string();
    }

    void Show(const std::string& text) override { ShowAt(text, MessageLocation()); }
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        ++m_Shown;
        MessageLocation shown = location;
        if (!m_FullFolder.empty() && shown.m_File.rfind(m_FullFolder, 0) == 0)
            shown.m_File = m_TypedFolder + shown.m_File.substr(m_FullFolder.size());
        shown.m_Survey = m_Survey;
        if (shown.IsEmpty() && m_Previous)
            m_Previous->Show(text);
        else if (shown.IsEmpty())
            WriteMessageLine(text);
        else if (m_Previous)
            m_Previous->ShowAt(text, shown);
        else
            WriteMessageLine(text, shown);
    }
    bool AskYesNo(const std::string& /*text*/) override { return m_UseDetector; }

    int m_Shown = 0;

private:
    bool m_UseDetector;
    MessageHandler* m_Previous;
    std::string m_TypedFolder;
    std::string m_FullFolder;
    std::string m_Survey;
};

// Two arguments that name one survey in letters of another case
// ("Hedge_activity.txt", "hedge_activity.txt"): the run forms the output
// name from the lower-cased base, so both would write one results file, the
// second silently replacing the first. Empty when there are none; else the
// two arguments. The same name given twice runs twice and writes the same.
std::vector<std::string> SurveysOfOneName(const std::vector<std::string>& files)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::vector<std::string> keys; // folder and lower-cased base; empty: no survey name
    for (const std::string& file : files) {
        std::error_code ec;
        fs::path full = fs::absolute(fs::path(file), ec);
        if (ec)
            full = fs::path(file);
        full = full.lexically_normal();
        const std::string name = full.filename().string();
        const std::string lower = LowerCase(name);
        const std::size_t suffix = lower.find(ACTIVITY_SUFFIX);
        names.push_back(name);
        keys.push_back(suffix == std::string::npos
                           ? std::string()
                           : full.parent_path().string() + '/' + lower.substr(0, suffix));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (!keys[i].empty() && keys[i] == keys[j] && names[i] != names[j])
                return {files[i], files[j]};
        }
    }
    return {};
}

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
    const std::vector<std::string> clash = SurveysOfOneName(files);
    if (!clash.empty())
        return UsageError("run", "'" + clash[0] + "' and '" + clash[1] +
                                     "' differ only in letter case and would write one results file");

    ShapeAnswer answer(useDetector);
    // One run object for all files, as the window keeps one: each file is
    // run on its own, and a failure in one leaves the next unaffected.
    BatchRun run;
    std::string runFilePath;
    for (const std::string& file : files) {
        GivenFile given(file);
        answer.SetSurvey(file, given.Folder(), files.size() > 1);
        FileDialogHandler* previous = SetFileDialogHandler(&given);
        run.OnRun(definitions, "", runFilePath);
        SetFileDialogHandler(previous);
    }
    return answer.m_Shown > 0 ? EXIT_MESSAGE : EXIT_DONE;
}
