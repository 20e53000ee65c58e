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
