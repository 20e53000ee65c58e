#include "files/FileStamp.h"

#include <gtest/gtest.h>

#include <string>

// A definition folder moves between machines: a name is refused when any
// platform could not hold it as a file name, and the message names why.
TEST(DefinitionName, RefusesWhatAFileNameCannotHold)
{
    struct Case {
        std::string name;
        const char* fault; // "" when the name is fine
    };
    const Case cases[] = {
        {"Big_brown", ""},
        {"pip 45 (Dorset)", ""},
        {"a..b", ""},
        {".", ""}, // ".", like any name, gets "_batcall.txt" after it
        {"..", "The name cannot be \"..\""},
        {"a/b", "The name cannot hold the character /"},
        {"a\\b", "The name cannot hold the character \\"},
        {"c:x", "The name cannot hold the character :"},
        {"x*", "The name cannot hold the character *"},
        {"x?", "The name cannot hold the character ?"},
        {"say \"hi\"", "The name cannot hold the character \""},
        {"<x", "The name cannot hold the character <"},
        {"x>", "The name cannot hold the character >"},
        {"a|b", "The name cannot hold the character |"},
        {"tab\there", "The name cannot hold the control character 9"},
        {std::string("nul\0x", 5), "The name cannot hold the control character 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefinitionNameFault(c.name), c.fault) << c.name;
        // Whatever the plain-name test refuses is refused here as well.
        if (!IsPlainDefinitionName(c.name)) {
            EXPECT_NE(DefinitionNameFault(c.name), "") << c.name;
        }
    }
}
