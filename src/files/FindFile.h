#pragma once

#include <string>
#include <vector>

// Path of the file `fileName` in `folder` (a folder text ending with the path
// separator, or empty for the current folder), found as Windows finds it:
// without regard to the letter case of its ASCII letters.
//
// The exact name wins when it is there. Otherwise, on a file system that
// tells letter case apart, a file whose name differs only in the case of
// ASCII letters is taken (the first such name in byte order, so the choice is
// repeatable): "mypip_batcall.txt" finds "myPip_batcall.txt", as typed in a
// survey file it would on Windows. On Windows too the path comes back with
// the name as it is on disk. When nothing matches, the plain folder +
// fileName comes back, for the caller to fail on or create.
std::string FindFile(const std::string& folder, const std::string& fileName);

// The names in `folder` (as for FindFile) that equal `fileName` without
// regard to the case of ASCII letters, in byte order; empty when the folder
// holds none or cannot be listed.
//
// While a FolderListings lives, anywhere in the process, each folder is
// listed once, at its first look-up, and every later look-up there takes
// the names of that listing: a run over thousands of surveys in one folder
// lists it once, not once for each file that does not exist yet. Files made
// after the listing are missing from it, so callers look for the exact names
// of the files they make on the disk itself.
std::vector<std::string> NamesIgnoringCase(const std::string& folder, const std::string& fileName);

// Keeps the folder listings of NamesIgnoringCase while it lives: one per run.
// Scopes may nest and overlap (threads running surveys side by side); the
// listings are dropped as the last one ends.
class FolderListings {
public:
    FolderListings();
    ~FolderListings();
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;
};
