#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/TerminalProgress.h"
#include "files/FindFile.h"
#include "platform/Progress.h"
#include "files/LowerCase.h"
#include "platform/Messages.h"
#include "platform/PathUtil.h"
#include "platform/StopSignals.h"
#include "survey/ActDensityCsv.h"
#include "survey/BatchRun.h"
#include "survey/SurveyPath.h"

#include "Version.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace trelvane;

namespace {

// The activity file named on the command line as the run takes it: kept
// relative as typed, since in a working folder deeper than PATH_MAX the
// full path names no file the system can open; a bare name gets the current
// folder before it, as the run wants a folder part.
std::string GivenFile(const std::string& argument)
{
    namespace fs = std::filesystem;
    fs::path given(argument);
    if (!given.has_parent_path())
        given = fs::path(".") / given;
    return given.string();
}

// What the tool does for a run: it never asks (--shape is the answer, given
// in the request), and shows the share done on the terminal's progress line
// unless --quiet.
class ToolRunHost final : public RunHost {
public:
    ToolRunHost(TerminalProgress& progress, std::size_t index, bool quiet)
    {
        if (!quiet)
            m_Shown.emplace(progress, index);
    }
    bool UseDetectorTable(const std::string& /*question*/) override { return false; }
    void BeginWork() override { m_Progress.emplace(); }
    bool ReportWork(double share) override { return m_Progress->Report(share); }
    void EndWork() override { m_Progress.reset(); }

private:
    // The terminal's line for this survey, installed for this thread.
    std::optional<TerminalProgress::Survey> m_Shown;
    std::optional<Progress> m_Progress;
};

// A path under fullFolder as the user would name it: with typedFolder, the
// folder as typed on the command line, in its place.
std::string AsTyped(const std::string& path, const std::string& fullFolder,
                    const std::string& typedFolder)
{
    if (fullFolder.empty() || path.rfind(fullFolder, 0) != 0)
        return path;
    return typedFolder + path.substr(fullFolder.size());
}

// The messages of one survey, kept while it runs (in whatever thread runs
// it) and shown together once the surveys before it have shown theirs. The
// tool never asks: --shape gives the answer to the directional-response
// question, so the question itself is not shown and does not count as a
// message. The survey files are named as the user named the activity file
// (the run itself works on full paths) and, when several surveys run, each
// message names the survey it belongs to.
// Warnings are kept with the messages, in the order they came; with
// --strict each is an error: the run stops there and it counts as a message.
class SurveyMessages final : public MessageHandler {
public:
    // argument: the activity file as typed; fullFolder: the full folder the
    // run is given for it; several: more than one survey on the command line.
    SurveyMessages(bool strict, const std::string& argument, const std::string& fullFolder,
                   bool several)
        : m_Strict(strict), m_TypedFolder(FolderOf(argument)), m_FullFolder(fullFolder),
          m_Survey(several ? argument : std::string())
    {
    }

    void Show(const std::string& text) override { ShowAt(text, MessageLocation()); }
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        Keep(text, location, false);
    }
    bool WarnAt(const std::string& text, const MessageLocation& location) override
    {
        Keep(text, location, true);
        return !m_Strict;
    }
    bool AskYesNo(const std::string& /*text*/) override { return false; }

    // Shows the kept messages and warnings through the handler of the
    // calling thread, in the order they came; returns how many count as
    // messages (the warnings too with --strict).
    int ShowKept() const
    {
        int messages = 0;
        for (const Kept& kept : m_Kept) {
            if (kept.warning)
                static_cast<void>(ShowWarning(kept.text, kept.location));
            else
                ShowMessage(kept.text, kept.location);
            messages += !kept.warning || m_Strict;
        }
        return messages;
    }

private:
    struct Kept {
        std::string text;
        MessageLocation location;
        bool warning;
    };

    void Keep(const std::string& text, const MessageLocation& location, bool warning)
    {
        MessageLocation shown = location;
        shown.m_File = AsTyped(shown.m_File, m_FullFolder, m_TypedFolder);
        shown.m_Survey = m_Survey;
        m_Kept.push_back(Kept{text, shown, warning});
    }

    bool m_Strict;
    std::string m_TypedFolder;
    std::string m_FullFolder;
    std::string m_Survey;
    std::vector<Kept> m_Kept;
};

// What decides that two arguments are one survey, or write one results file:
// the identity of a file (device and inode when it exists, else its path with
// the links of its folder resolved), not the spelling of its name, so that a
// link to the folder or another letter case is found too.
std::string FileIdentity(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
#ifndef _WIN32
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return "inode " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
#endif
    fs::path full = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    if (ec)
        return "path " + path;
    return "path " + full.string();
}

// The results file a survey argument writes, as the run finds it, and the
// inputs it reads, each by its identity; all empty when the name is not an
// activity file's. Two names of one activity file (hard links) are one
// file, but each finds the weather file of its own name.
struct SurveyKeys {
    std::string output;
    std::string inputs; // the activity file's identity, then the weather file's
};

SurveyKeys KeysOf(const std::string& file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path full = fs::absolute(fs::path(file), ec);
    if (ec)
        full = fs::path(file);
    const std::string name = full.filename().string();
    const std::size_t base = ActivityBaseLength(name);
    if (base == std::string::npos)
        return {};
    const std::string folder = AddTrailingBackslash(full.parent_path().string());
    const std::string results = SurveyFilePath(folder, name.substr(0, base), RESULTS_SUFFIX);
    // The run may create the results file, so a file yet to come is named
    // by its folder's identity and its name in lower case.
    std::string output = FileIdentity(results);
    if (output.rfind("path ", 0) == 0)
        output = FileIdentity(folder) + "/" + LowerCase(fs::path(results).filename().string());
    const std::string weather = SurveyFilePath(folder, name.substr(0, base), WEATHER_SUFFIX);
    return {output, FileIdentity(full.string()) + "\n" + FileIdentity(weather)};
}

// Two arguments that are different surveys of one results file
// ("Hedge_activity.txt" and "hedge_activity.txt", or two names of one
// activity file each with its own weather file) would write one results
// file, the second silently replacing the first. Empty when there are none;
// else the two arguments. One survey named twice (the same file, or a link
// to its folder) runs twice and writes the same.
std::vector<std::string> SurveysOfOneName(const std::vector<std::string>& files,
                                          const std::vector<SurveyKeys>& keys)
{
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (!keys[i].output.empty() && keys[i].output == keys[j].output &&
                keys[i].inputs != keys[j].inputs)
                return {files[i], files[j]};
        }
    }
    return {};
}

// The activity files of a folder given on the command line: every file whose
// name ends in _activity.txt (in any letter case, as the run reads the name),
// in the byte order of the names, each as the folder as typed and its name.
// False when the folder cannot be listed.
bool ActivityFilesIn(const std::string& folder, std::vector<std::string>& files)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (ActivityBaseLength(name) != std::string::npos && !it->is_directory(kind))
            names.push_back(name);
    }
    if (ec)
        return false;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        files.push_back((fs::path(folder) / name).string());
    return true;
}

// More threads than this would only cost memory.
constexpr int MAX_JOBS = 1024;

// One survey of the command line and the place its messages wait.
struct Survey {
    std::string argument; // the activity file as typed, or its folder as typed and its name
    std::vector<std::size_t> group; // for the first of surveys writing one output: all of them
    std::unique_ptr<SurveyMessages> messages;
    std::vector<std::string> written; // the files it wrote, as the user would name them
    bool done = false;
};

// What the user asked of the run beyond the surveys themselves.
struct RunChoices {
    std::string definitions; // empty: the current folder
    bool useDetector = true; // the detector's table where it has one; --shape theory: never
    bool strict = false;     // warnings are errors
    unsigned jobs = 1;
    bool csv = false;     // also write each survey's table
    bool quiet = false;   // no progress
    bool verbose = false; // name each file written on stdout
    BandSettings band;    // the table's level band
};

// Runs the surveys on `jobs` threads and shows the messages of each survey
// together, in the order of the surveys, as soon as those before it have
// shown theirs. Surveys that write one output (the same file named twice)
// run one after the other in one thread, so no two runs write one file at
// once. Returns the number of messages shown.
int RunSurveys(std::vector<Survey>& surveys, const RunChoices& choices)
{
    // Ctrl-C or a request to end: the surveys under way end as cancelled,
    // leaving their earlier files, no further survey starts, and once the
    // messages are out the program ends as the signal asked.
    const StopSignals signals;
    const bool several = surveys.size() > 1;
    std::vector<std::size_t> tasks; // the first survey of each output
    for (std::size_t i = 0; i < surveys.size(); ++i) {
        if (!surveys[i].group.empty())
            tasks.push_back(i);
    }

    TerminalProgress progress(surveys.size());
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<std::size_t> nextTask{0};
    auto work = [&] {
        for (std::size_t task = nextTask++; task < tasks.size(); task = nextTask++) {
            for (std::size_t index : surveys[tasks[task]].group) {
                Survey& survey = surveys[index];
                RunRequest request;
                request.activityFile = GivenFile(survey.argument);
                request.definitions = choices.definitions;
                request.shape = choices.useDetector ? RunShape::DETECTOR : RunShape::THEORY;
                request.writeTable = choices.csv;
                request.band = choices.band;
                request.programVersion = TRELVANE_VERSION; // recorded with the results
                const std::string folder = FolderOf(request.activityFile);
                auto messages = std::make_unique<SurveyMessages>(choices.strict, survey.argument,
                                                                 folder, several);
                if (StopRequested()) {
                    const std::lock_guard<std::mutex> lock(mutex);
                    survey.messages = std::move(messages);
                    survey.done = true;
                    finished.notify_all();
                    continue;
                }
                // The handler is this thread's own: other surveys run beside it.
                MessageHandler* previousMessages = SetMessageHandler(messages.get());
                // Progress is for a person watching; --quiet shows none.
                ToolRunHost host(progress, index, choices.quiet);
                const RunReport report = RunSurvey(request, host);
                SetMessageHandler(previousMessages);
                const std::lock_guard<std::mutex> lock(mutex);
                for (const std::string& written : report.written)
                    survey.written.push_back(AsTyped(written, folder, FolderOf(survey.argument)));
                survey.messages = std::move(messages);
                survey.done = true;
                finished.notify_all();
            }
        }
    };
    std::vector<std::thread> threads;
    const std::size_t threadCount = std::min<std::size_t>(choices.jobs, tasks.size());
    for (std::size_t i = 0; i < threadCount; ++i)
        threads.emplace_back(work);

    int shown = 0;
    for (Survey& survey : surveys) {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return survey.done; });
        lock.unlock();
        shown += survey.messages->ShowKept();
        if (choices.verbose) {
            for (const std::string& written : survey.written)
                std::printf("%s\n", EscapeControls(written).c_str());
            std::fflush(stdout);
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    return shown;
}

} // namespace

int RunCommand(const std::vector<std::string>& args)
{
    std::vector<std::string> arguments;
    RunChoices choices;
    bool optionsEnded = false;
    // Every core by default: the surveys share nothing.
    choices.jobs = std::max(1u, std::thread::hardware_concurrency());

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || !IsOption(arg)) {
            arguments.push_back(arg);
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
        if (option == "--csv" || option == "--quiet" || option == "--verbose" ||
            option == "--strict") {
            if (argument.joined)
                return UsageError("run", option + " takes no value");
            (option == "--csv"      ? choices.csv
             : option == "--quiet"  ? choices.quiet
             : option == "--strict" ? choices.strict
                                    : choices.verbose) = true;
            continue;
        }
        if (option != "--definitions" && option != "--shape" && option != "--jobs" &&
            option != "--sigma-level" && option != "--sigma-threshold")
            return UsageError("run", "unknown option '" + option + "'");
        if (!TakeOptionValue(args, i, argument))
            return UsageError("run", option + " needs a value");
        const std::string& value = argument.value;
        double number = 0;
        if (option == "--definitions") {
            choices.definitions = AsFolder(value);
        } else if (option == "--jobs") {
            if (!ReadNumber(value, number) || number < 1 || number > MAX_JOBS ||
                number != std::floor(number))
                return UsageError("run", "--jobs must be a whole number from 1 to " +
                                             std::to_string(MAX_JOBS) + ", not '" + value + "'");
            choices.jobs = static_cast<unsigned>(number);
        } else if (option == "--sigma-level" || option == "--sigma-threshold") {
            if (!ReadNumber(value, number) || number < 0 || number > MAX_SIGMA)
                return UsageError("run", option + " must be a number of dB from 0 to " +
                                             ActDensityCsv::Number(MAX_SIGMA) + ", not '" + value +
                                             "'");
            (option == "--sigma-level" ? choices.band.m_SigmaLevel
                                       : choices.band.m_SigmaThreshold) = number;
        } else if (value == "theory") {
            choices.useDetector = false;
        } else if (value == "detector" || value == "auto") {
            // The run only asks when the detector has a table at the call's
            // frequency, so Yes is the table there and theory elsewhere: the
            // window's default answer.
            choices.useDetector = true;
        } else {
            return UsageError("run",
                              "--shape must be auto, theory or detector, not '" + value + "'");
        }
    }
    if (arguments.empty())
        return UsageError("run", "no activity file given");

    // Each folder is listed once for the whole command, however many
    // surveys it holds.
    const FolderListings listings;
    std::vector<std::string> files;
    for (const std::string& argument : arguments) {
        std::error_code ec;
        if (!std::filesystem::is_directory(std::filesystem::path(argument), ec)) {
            files.push_back(argument);
            continue;
        }
        const std::size_t before = files.size();
        if (!ActivityFilesIn(argument, files))
            return UsageError("run", "cannot list the folder '" + argument + "'");
        if (files.size() == before)
            return UsageError("run", "no activity file in the folder '" + argument + "'");
    }
    std::vector<SurveyKeys> keys;
    for (const std::string& file : files)
        keys.push_back(KeysOf(file));
    const std::vector<std::string> clash = SurveysOfOneName(files, keys);
    if (!clash.empty()) {
        const std::string first = std::filesystem::path(clash[0]).filename().string();
        const std::string second = std::filesystem::path(clash[1]).filename().string();
        const char* why = first != second && LowerCase(first) == LowerCase(second)
                              ? "' differ only in letter case and would write one results file"
                              : "' are two files of one survey and would write one results file";
        return UsageError("run", "'" + clash[0] + "' and '" + clash[1] + why);
    }

    // Surveys that write one output run in one group, in command-line order.
    std::vector<Survey> surveys(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        surveys[i].argument = files[i];
        std::size_t first = i;
        for (std::size_t j = 0; j < i && !keys[i].output.empty(); ++j) {
            if (keys[j].output == keys[i].output) {
                first = j;
                break;
            }
        }
        surveys[first].group.push_back(i);
    }
    return RunSurveys(surveys, choices) > 0 ? EXIT_MESSAGE : EXIT_DONE;
}
