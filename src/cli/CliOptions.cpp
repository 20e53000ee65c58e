/*
 * Turns command-line text into option names, values, numbers and folder names for the commands. A
 * command splits an argument at '=', has TakeOptionValue fetch a value that was not joined, and
 * stores a number through the field pointer of the matching NumberOption, so the fields must
 * outlive that table.
 */
#include "cli/CliOptions.h"

#include "platform/CNumeric.h"

#include <cmath>
#include <cstdio>

namespace {

#ifdef _WIN32
constexpr char SEPARATOR = '\\';
#else
constexpr char SEPARATOR = '/';
#endif

// strtod alone would also take "nan", "infinity" and "0x1p3", none of which a
// user means as a temperature or a distance.
bool HasOnlyDecimalCharacters(const std::string& text)
{
    return text.find_first_not_of("0123456789+-.eE") == std::string::npos;
}

} // namespace

bool IsOption(const std::string& argument)
{
    return argument.rfind("--", 0) == 0;
}

OptionArgument SplitOption(const std::string& argument)
{
    OptionArgument option;
    const std::size_t equals = argument.find('=');
    // Without '=', equals is npos and substr takes the whole argument.
    option.name = argument.substr(0, equals);
    if (equals != std::string::npos) {
        option.value = argument.substr(equals + 1);
        option.joined = true;
    }
    return option;
}

bool TakeOptionValue(const std::vector<std::string>& args, std::size_t& i, OptionArgument& option)
{
    if (option.joined)
        return true;
    if (i + 1 >= args.size())
        return false;
    // The next argument is taken whatever it looks like: "-3.5" works, but "--name --verbose"
    // makes "--verbose" the name.
    option.value = args[++i];
    return true;
}

bool ReadNumber(const std::string& text, double& value)
{
    if (text.empty() || !HasOnlyDecimalCharacters(text))
        return false;
    char* end = nullptr;
    const double number = StrtodC(text.c_str(), &end);
    // "1-2" passes the character test but stops the conversion at "-2", and "1e999" overflows to
    // infinity; both are refused before value is written.
    if (end != text.c_str() + text.size() || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

std::string AsFolder(const std::string& folder)
{
    // '/' ends a folder on Windows too.
    if (folder.empty() || folder.back() == SEPARATOR || folder.back() == '/')
        return folder;
    return folder + SEPARATOR;
}

const NumberOption* FindNumberOption(const std::vector<NumberOption>& options,
                                     const std::string& name)
{
    for (const NumberOption& option : options)
        if (name == option.name)
            return &option;
    return nullptr;
}

void PrintNumber(const char* name, double value)
{
    std::fputs(FormatC("%s = %.17g\n", name, value).c_str(), stdout);
}
