#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Option parsing and output shared by the commands.

// True for an argument that starts with "--": an option, or "--" itself.
bool IsOption(const std::string& argument);

// An option as given: "--name value" or "--name=value".
struct OptionArgument {
    std::string name;    // "--name", without "=value"
    std::string value;   // the text after '='; the next argument once taken
    bool joined = false; // the value was written after '='
};

// Splits an option at its first '='.
OptionArgument SplitOption(const std::string& argument);

// Gives the option at args[i] its value: the text after '=', or else the next
// argument, and then i moves past that argument. False when the option has
// no '=' and is the last argument.
bool TakeOptionValue(const std::vector<std::string>& args, std::size_t& i, OptionArgument& option);

// Reads the whole text as a finite decimal number ("40", "-3.5", "1e3"), in
// the "C" locale whatever the user's. "nan", "inf", hexadecimal and trailing
// characters are refused. False leaves value unchanged.
bool ReadNumber(const std::string& text, double& value);

// A folder as typed, ending with the path separator as the program keeps
// folders; an empty text (the current folder) stays empty.
std::string AsFolder(const std::string& folder);

// An option that takes a number, and the field it sets.
struct NumberOption {
    const char* name; // "--temperature", ...
    double* field;
};

// The option of this name, or nullptr when there is none.
const NumberOption* FindNumberOption(const std::vector<NumberOption>& options,
                                     const std::string& name);

// Prints "name = value" on stdout with every digit a double holds, so that a
// number can be pasted back without loss.
void PrintNumber(const char* name, double value);
