#pragma once

#include <string>
#include <vector>

// The entries of the window's two definition lists. Each definition file
// "<name><suffix>" in the folder gives one entry: the file name up to its
// last underscore ("Big_brown_batcall.txt" gives "Big_brown"), or the whole
// file name when that underscore is its first character ("_batcall.txt").
// Only regular files count; the suffix matches exactly, so each entry names
// its file exactly (the loaders also find a name typed in another letter
// case, but the lists show what is on disk). The entries are sorted by name without
// regard to case, so the lists read the same on every platform and file
// system. folder ends with the path separator, or is empty for the current
// folder; a missing or unreadable folder gives no entries.
std::vector<std::string> ListDefinitionNames(const std::string& folder, const std::string& suffix);

// The first entry that begins with name, letters compared without regard to
// case; -1 when none does. The empty name matches the first entry.
int FindEntryByPrefix(const std::vector<std::string>& entries, const std::string& name);
