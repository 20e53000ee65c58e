#include "platform/MessageMute.h"
#include "platform/MessageRecorder.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Nothing said under a mute reaches the handler around it, the questions
// are answered No whatever that handler would answer, warnings let the work
// go on, and once the mute ends the messages reach the user again.
TEST(MessageMute, DropsEverythingUntilItEnds)
{
    MessageRecorder outer;
    outer.m_Answers = {true, true};
    outer.m_WarningsStop = true;
    {
        const MessageMute mute;
        ShowMessage("dropped");
        ShowMessage("dropped too", MessageLocation("f.txt", 3));
        EXPECT_TRUE(ShowWarning("dropped warning", MessageLocation("f.txt", 4)));
        EXPECT_FALSE(AskYesNo("Replace?"));
    }
    EXPECT_TRUE(outer.m_Shown.empty());
    EXPECT_TRUE(outer.m_Warnings.empty());
    EXPECT_TRUE(outer.m_Asked.empty());
    ShowMessage("shown");
    EXPECT_TRUE(AskYesNo("Replace?"));
    EXPECT_EQ(outer.m_Shown, std::vector<std::string>{"shown"});
}
