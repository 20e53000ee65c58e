#include "cli/CliRunner.h"

#include <gtest/gtest.h>

TEST(CliUsage, WrongCommandLinesExitWithTwo)
{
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
        {{"--help"}, {"usage: trelvane-cli run", "usage: trelvane-cli zone", "usage: trelvane-cli newcall"}, {}},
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
