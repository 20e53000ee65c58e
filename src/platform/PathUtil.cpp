#include "platform/PathUtil.h"

namespace {

constexpr auto NONE = std::string::npos;

bool IsDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string WindowsRoot(const std::string& path)
{
    if (path.size() < 2)
        return "";
    if (path[1] == ':' && IsDriveLetter(path[0])) {
        // C:dir means "dir in drive C's current folder": no root of its own.
        if (path.size() == 2 || path[2] == '\\')
            return path.substr(0, 2);
        return "";
    }
    if (path[0] == '\\' && path[1] == '\\') {
        if (path.size() == 2)
            return path;
        const std::size_t serverEnd = path.find('\\', 2);
        if (serverEnd == NONE)
            return path;
        if (serverEnd == path.size() - 1)
            return path.substr(0, serverEnd);
        const std::size_t shareEnd = path.find('\\', serverEnd + 1);
        return shareEnd == NONE ? path : path.substr(0, shareEnd);
    }
    return "";
}

} // namespace

char PathSeparator(PathForm form)
{
    return form == PathForm::WINDOWS ? '\\' : '/';
}

std::size_t FileNameStart(const std::string& path, PathForm form)
{
    const std::size_t separator =
        form == PathForm::WINDOWS ? path.find_last_of("\\/:") : path.find_last_of('/');
    return separator == NONE ? 0 : separator + 1;
}

std::string FileNameOf(const std::string& path, PathForm form)
{
    return path.substr(FileNameStart(path, form));
}

std::string FolderOf(const std::string& path, PathForm form)
{
    return path.substr(0, FileNameStart(path, form));
}

std::string AddTrailingBackslash(const std::string& path, PathForm form)
{
    const char separator = PathSeparator(form);
    if (path.empty() || path.back() == separator)
        return path;
    return path + separator;
}

std::string GetPathRoot(const std::string& path, PathForm form)
{
    if (form == PathForm::WINDOWS)
        return WindowsRoot(path);
    return !path.empty() && path[0] == '/' ? "/" : "";
}

std::string AbbreviatePath(const std::string& path, std::size_t limit, PathForm form)
{
    if (path.size() <= limit)
        return path;
    const char separator = PathSeparator(form);
    std::string text = path;
    std::size_t p = text.find(separator);
    if (p == NONE)
        return text.substr(0, limit);

    // Inner folder names become "..", from the second name on; a trailing
    // separator ends the last name, so it may go too.
    while (text.size() > limit) {
        const std::size_t q = text.find(separator, p + 1);
        if (q == NONE || q == text.size() - 1)
            break;
        const std::size_t r = text.find(separator, q + 1);
        if (r == NONE)
            break;
        text.replace(q + 1, r - q - 1, "..");
        p = q;
    }

    // Still too long (a short name grows when it becomes ".."): two
    // components at a time become one "....".
    p = text.find(separator);
    const std::string merged = std::string("....") + separator;
    while (text.size() > limit) {
        const std::size_t h = text.find(separator, p + 1);
        if (h == NONE || h == text.size() - 1)
            break;
        const std::size_t l = text.find(separator, h + 1);
        if (l == NONE)
            break;
        text.replace(p + 1, l - p, merged);
    }

    // Only the last name is left to show. A Windows path first loses its
    // first two characters (the drive, or the two backslashes of a share);
    // a POSIX path has only its separator to lose, which the cut removes.
    if (text.size() > limit) {
        if (form == PathForm::WINDOWS)
            text.erase(0, 2);
        const std::size_t last = text.rfind(separator);
        if (last != NONE)
            text.erase(0, last + 1);
    }
    return text.substr(0, limit);
}
