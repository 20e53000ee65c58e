#pragma once

#include <string>
#include <utility>
#include <vector>

// How a run's results were made, written with them so that a reader of the
// results, or of the table, can tell: the program's version and the options
// that shape the numbers. The core does not know its version; the program
// that runs it says it.
struct RunProvenance {
    std::string version; // "1.3"; empty when the caller gave none
    // The options that shape the numbers, as name and value, in the order
    // they are written: ("shape", "theory").
    std::vector<std::pair<std::string, std::string>> options;

    // "Trelvane 1.3"; "Trelvane" without a version.
    std::string ProgramText() const;
    // "shape=theory", the options joined by single spaces; no option holds
    // a comma, a quote or a line break, so the text needs no quoting.
    std::string OptionsText() const;
    // The results file's comment line, without its line end:
    //     ; made by Trelvane 1.3; options: shape=theory sigma_level=3 sigma_threshold=2
    std::string CommentLine() const;
    // Reads such a line back; false, changing nothing, for any other line.
    bool ReadCommentLine(const std::string& line);
};
