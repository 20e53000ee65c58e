/*
 * Checks the command line help against what the program does, by feeding its own output back to
 * it. RunCli captures the help, OptionsIn and Words pick options and example arguments out of it,
 * and these become the next runs' arguments or the strings looked for in the man page. An option
 * or example added to the help is therefore tested without an edit here, but the command list, the
 * version and the number of examples are written out and have to be kept in step.
 */
#include "cli/CliRunner.h"
#include "survey/SurveyFixture.h"

#include "Version.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Nothing is put between the two parts, so TRELVANE_SAMPLES has to end with a slash.
const std::string MAN_PAGE = std::string(TRELVANE_SAMPLES) + "../src/cli/trelvane-cli.1";
const char* const COMMANDS[] = {"run", "zone", "newcall", "presets", "help"};

// Every "--option" named in a text.
std::set<std::string> OptionsIn(const std::string& text)
{
    // A set, so an option named several times in the help is tried once.
    std::set<std::string> options;
    // A hyphen is taken only between letters and anything else ends the match: "--dmax=20" gives
    // "--dmax".
    const std::regex option("--[a-z]+(-[a-z]+)*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    return options;
}

// Splits at white space and knows nothing of quotes, so an example in the help cannot hold an
// argument with a space in it.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

TEST(CliHelp, VersionNamesTheToolAndItsCommit)
{
    const CliResult r = RunCli({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string expected = "trelvane-cli 1.3\n";
    // The commit line is expected only when the build was given a commit text.
    if (TRELVANE_COMMIT[0] != '\0')
        expected += std::string("commit ") + TRELVANE_COMMIT + "\n";
    EXPECT_EQ(r.out, expected);
    // The window's About box shows the same version.
    EXPECT_STREQ(TRELVANE_VERSION, "1.3");
}

// --help, -h and "help" give the whole help; "help COMMAND" and
// "COMMAND --help" that command's part alone, with its example.
TEST(CliHelp, HelpOfTheToolAndOfEachCommand)
{
    const CliResult whole = RunCli({"--help"});
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");
    EXPECT_EQ(RunCli({"-h"}).out, whole.out);
    EXPECT_EQ(RunCli({"help"}).out, whole.out);
    EXPECT_NE(whole.out.find("--version"), std::string::npos);

    // The copy to std::string matters: it makes the comparison with `other` below one of text and
    // not of pointers.
    for (const std::string command : COMMANDS) {
        SCOPED_TRACE(command);
        const CliResult part = RunCli({"help", command});
        EXPECT_EQ(part.status, 0);
        EXPECT_EQ(part.err, "");
        // rfind from position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(part.out.rfind("usage: trelvane-cli " + command, 0), 0u) << part.out;
        EXPECT_EQ(RunCli({command, "--help"}).out, part.out);
        EXPECT_NE(whole.out.find(part.out), std::string::npos) << "the whole help holds each part";
        // Counts the commands that have an example in this part. A sum of 1 means that no second
        // command's example has slipped in.
        int examples = 0;
        for (const std::string other : COMMANDS) {
            examples += part.out.find("Example: trelvane-cli " + other) != std::string::npos;
            if (other != command) {
                EXPECT_EQ(part.out.find("usage: trelvane-cli " + other), std::string::npos);
            }
        }
        EXPECT_EQ(examples, 1) << part.out;
    }

    // A wrong command is a usage error: status 2, with the message on stderr and nothing on
    // stdout.
    const CliResult unknown = RunCli({"help", "frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err.rfind("trelvane-cli: unknown command 'frobnicate'\n", 0), 0u)
        << unknown.err;
}

// Each option the help of a command names is one the command takes.
TEST(CliHelp, EveryOptionInTheHelpIsTaken)
{
    for (const std::string command : {"run", "zone", "newcall", "presets"}) {
        for (const std::string& option : OptionsIn(RunCli({"help", command}).out)) {
            SCOPED_TRACE(command + " " + option);
            // The option is given alone, without a value or the other arguments a command may
            // need. The run may thus fail, and only a complaint that the option is unknown counts.
            const CliResult r = RunCli({command, option});
            EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << r.err;
        }
    }
}

// The examples run as printed, from a folder laid out as the source tree.
TEST(CliHelp, EveryExampleRuns)
{
    TempFolder dir;
    std::filesystem::create_directories(dir.File("samples/definitions"));
    std::filesystem::create_directories(dir.File("samples/survey"));
    // Copies, because the examples write beside their input: the results and the new call looked
    // for at the end land in the temporary folder.
    CopyFolder(std::string(TRELVANE_SAMPLES) + "definitions", dir.File("samples/definitions"));
    CopyFolder(std::string(TRELVANE_SAMPLES) + "survey", dir.File("samples/survey"));

    std::istringstream help(RunCli({"--help"}).out);
    int examples = 0;
    for (std::string line; std::getline(help, line);) {
        if (line.rfind("Example: trelvane-cli ", 0) != 0)
            continue;
        ++examples;
        std::vector<std::string> words = Words(line);
        // Drops "Example:" and "trelvane-cli", leaving what RunCli passes on after the program's
        // name.
        const std::vector<std::string> args(words.begin() + 2, words.end());
        const CliResult r = RunCli(args, dir.Folder());
        EXPECT_EQ(r.status, 0) << line << "\n" << r.err;
        EXPECT_EQ(r.err, "") << line;
    }
    // Without the count, a changed "Example:" prefix would let the loop pass having run nothing.
    EXPECT_EQ(examples, 5);
    EXPECT_TRUE(FileExists(dir.File("samples/survey/meadow_actdens.txt")));
    EXPECT_TRUE(FileExists(dir.File("samples/definitions/pip40_batcall.txt")));
}

// The man page tells of every option the help does, and groff reads it
// without a warning.
TEST(CliHelp, ManPageCoversTheHelp)
{
    // Stops here if the page cannot be read, as every search below would then fail for the same
    // reason.
    const std::string page = TempFolder::ReadBytes(MAN_PAGE);
    ASSERT_FALSE(page.empty()) << MAN_PAGE;
    std::string unescaped;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // The page writes --quiet as "\-\-quiet".
        if (page.compare(i, 2, "\\-") == 0)
            ++i;
        unescaped += page[i];
    }
    for (const std::string& option : OptionsIn(RunCli({"--help"}).out))
        EXPECT_NE(unescaped.find(option), std::string::npos) << option;
    // Looked for in the raw page. The newline ends the heading, so a longer one that begins with
    // the command's name does not match.
    for (const std::string command : COMMANDS)
        EXPECT_NE(page.find(".SS " + command + "\n"), std::string::npos) << command;

    // RunCli starts only trelvane-cli, so groff gets its own pipe here. If the pipe cannot be
    // opened, the status stays at -1 and the check below fails.
    const CliResult groff = [&] {
        CliResult r;
        // -ww turns on all warnings and -z drops the formatted page. With stderr joined to stdout,
        // what is captured is the warnings and errors alone.
        FILE* pipe = popen(("groff -man -ww -z " + ShellQuote(MAN_PAGE) + " 2>&1").c_str(), "r");
        if (!pipe)
            return r;
        std::array<char, 4096> buf;
        for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;)
            r.out.append(buf.data(), n);
        const int raw = pclose(pipe);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return r;
    }();
    EXPECT_EQ(groff.status, 0) << "groff (scripts/setup installs it): " << groff.out;
    // Checked besides the status, because groff can warn and still exit with 0.
    EXPECT_EQ(groff.out, "");
}

} // namespace
