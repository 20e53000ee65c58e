#pragma once

// The path rules of the whole program, on paths as text: they never touch
// the file system and never fail. Each comes in two forms of path, so that both can be tested
// wherever the program is built:
// - WINDOWS: a drive letter and colon (C:\Data) or two leading backslashes for
//   a network share (\\server\share\dir), a backslash between components;
// - POSIX: a slash between components and / as the only root.
// Without a form the operations use the form of the machine the program runs on.

#include <cstddef>
#include <string>

enum class PathForm { WINDOWS, POSIX };

#if defined(_WIN32)
inline constexpr PathForm NATIVE_PATH_FORM = PathForm::WINDOWS;
#else
inline constexpr PathForm NATIVE_PATH_FORM = PathForm::POSIX;
#endif

// The separator between components: '\' or '/'.
char PathSeparator(PathForm form = NATIVE_PATH_FORM);

// Where the file name of a path starts: after the last separator (WINDOWS:
// '\' or '/', as some dialogs hand back forward slashes there, and the
// colon of a drive, as in C:name; POSIX: '/'); 0 for a bare name.
std::size_t FileNameStart(const std::string& path, PathForm form = NATIVE_PATH_FORM);
// The file name of a path, without its folder.
std::string FileNameOf(const std::string& path, PathForm form = NATIVE_PATH_FORM);
// The folder part of a path with its separator; empty for a bare name.
std::string FolderOf(const std::string& path, PathForm form = NATIVE_PATH_FORM);

// The path with the form's separator appended, '\' or '/' (the name is older
// than the POSIX form), unless it is empty or already ends with one.
std::string AddTrailingBackslash(const std::string& path, PathForm form = NATIVE_PATH_FORM);

// The root of a path, or "" when it has none.
// WINDOWS: the drive (C: for C:\Data, the letter keeps its case) or the server
// and share of a network path (\\server\share for \\server\share\dir); C:dir,
// \dir and dir have none.
// POSIX: / for an absolute path; a relative one has none.
std::string GetPathRoot(const std::string& path, PathForm form = NATIVE_PATH_FORM);

// A text of at most limit characters that stands for the path on a one-line
// label: inner folder names give way to "..", then pairs of them to "....",
// and when that is not enough only the last name is kept, cut to the limit.
std::string AbbreviatePath(const std::string& path, std::size_t limit,
                           PathForm form = NATIVE_PATH_FORM);
