/*
 * Writes a run's version and options as one comment line and parses that line back. CommentLine
 * and ReadCommentLine share the constants below, so changing one makes lines already written
 * unreadable.
 */
#include "survey/RunProvenance.h"

namespace {

const char* const PROGRAM = "Trelvane";
const char* const MADE_BY = "; made by ";
const char* const OPTIONS = "; options: ";

} // namespace

std::string RunProvenance::ProgramText() const
{
    return version.empty() ? std::string(PROGRAM) : std::string(PROGRAM) + " " + version;
}

std::string RunProvenance::OptionsText() const
{
    std::string text;
    for (const auto& [name, value] : options)
        text += (text.empty() ? "" : " ") + name + "=" + value;
    return text;
}

std::string RunProvenance::CommentLine() const
{
    return MADE_BY + ProgramText() + OPTIONS + OptionsText();
}

bool RunProvenance::ReadCommentLine(const std::string& line)
{
    const std::string start = std::string(MADE_BY) + PROGRAM;
    const std::size_t options = line.find(OPTIONS);
    if (line.rfind(start, 0) != 0 || options == std::string::npos)
        return false;
    // OPTIONS cannot begin inside the matched start, whose only semicolon is its first character,
    // so this length never goes below zero.
    const std::string program = line.substr(start.size(), options - start.size());
    if (!program.empty() && program[0] != ' ')
        return false;
    // Filled apart from this object, so a bad option halfway through leaves it unchanged.
    RunProvenance read;
    read.version = program.empty() ? std::string() : program.substr(1);
    std::string rest = line.substr(options + std::string(OPTIONS).size());
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        const std::string option = rest.substr(0, space);
        // The first equals sign splits, so a value may hold another; a doubled space gives an
        // empty option and fails.
        const std::size_t equals = option.find('=');
        if (equals == std::string::npos)
            return false;
        read.options.emplace_back(option.substr(0, equals), option.substr(equals + 1));
        rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
    }
    *this = read;
    return true;
}
