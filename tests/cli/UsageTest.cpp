/*
 * Runs trelvane-cli as a whole and checks the split between its two output streams and its exit
 * status. A wrong command line ends with 2 and the usage on stderr, while help asked for ends with
 * 0 on stdout. The last test feeds escape sequences through a file name, a command and an option,
 * and expects them back as readable text.
 */
#include "cli/CliRunner.h"

#include <gtest/gtest.h>

TEST(CliUsage, WrongCommandLinesExitWithTwo)
{
    // The empty list is a run with no arguments, so the failure trace below prints r.err: args[0]
    // would not exist there.
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"frobnicate"}}) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("usage: trelvane-cli run"), std::string::npos) << r.err;
    }
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
}

// Help asked for is the answer, on stdout; only a wrong command line writes
// the usage to stderr.
TEST(CliUsage, HelpGoesToStandardOutput)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<const char*> shown;
        std::vector<const char*> notShown;
    };
    const Case cases[] = {
        {{"--help"},
         {"usage: trelvane-cli run", "usage: trelvane-cli zone", "usage: trelvane-cli newcall"},
         {}},
        {{"run", "--help"}, {"usage: trelvane-cli run"}, {"usage: trelvane-cli zone"}},
        {{"zone", "--help"}, {"usage: trelvane-cli zone"}, {"usage: trelvane-cli run"}},
        {{"newcall", "--help"}, {"usage: trelvane-cli newcall"}, {"usage: trelvane-cli zone"}},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 0) << c.args[0];
        EXPECT_EQ(r.err, "") << c.args[0];
        for (const char* text : c.shown)
            EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
        for (const char* text : c.notShown)
            EXPECT_EQ(r.out.find(text), std::string::npos) << r.out;
    }
}

// Names typed or found in files reach the terminal with their control
// characters shown, never obeyed: a title change, a clear screen.
TEST(CliUsage, ControlCharactersAreShownEscaped)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errStart;
    };
    // A hex escape in a literal runs on over every hex digit, so \x07 must be followed by
    // something like the underscore here; "\x07a" would be the single character 0x7a.
    const Case cases[] = {
        {{"run", "x\x1b]0;owned\x07_activity.txt"},
         1,
         "trelvane: x\\x1b]0;owned\\x07_activity.txt: Cannot open Activity File\n"},
        {{"fr\x1b[2Job"}, 2, "trelvane-cli: unknown command 'fr\\x1b[2Job'\n"},
        {{"zone", "--sh\x1b[2Jape"}, 2, "trelvane-cli: --sh\\x1b[2Jape needs a value\n"},
    };
    // Only the start of stderr is compared, since the usage text can follow the message.
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.errStart;
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart);
    }
}
