#pragma once

#include <string>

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
