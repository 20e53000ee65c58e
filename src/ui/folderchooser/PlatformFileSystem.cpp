/*
 * Answers the folder tree's questions about the real machine: its drives, what each holds, and the
 * folders on them. Windows asks the system by drive letter, while other systems read the mount
 * table and treat each removable mount as a drive. Nothing is cached, so each call sees the
 * present state and a volume may vanish between two calls. The std::filesystem calls that touch
 * the disk take an error_code, and their failures come back as false or an empty string.
 */
#include "ui/folderchooser/PlatformFileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/statvfs.h>

#include <fstream>
#include <functional>
#endif

namespace fs = std::filesystem;

namespace {

#if !defined(_WIN32)

// A volume mounted where removable media are mounted.
struct Mount {
    std::string m_Source;
    std::string m_Root; // the mount point with a trailing slash
    std::string m_Type;
};

// The mount table writes a space, tab, newline or backslash in a name as
// three octal digits after a backslash.
std::string DecodeMountField(const std::string& field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A first digit of at most 3 keeps the value within one byte, as octal 377 is 255.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3') {
            // For "\040" this is 0 * 64 + 4 * 8 + 0 = 32, a space.
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            // Skips the three digits; the loop's own step passes the backslash.
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::vector<Mount> RemovableMounts()
{
    static const char* const PLACES[] = {"/media/", "/run/media/", "/mnt/", "/Volumes/"};
    std::vector<Mount> mounts;
    std::ifstream table("/proc/self/mounts");
    std::string source, point, type, rest;
    // Splitting at white space works because the table escapes blanks inside names. Where the
    // table cannot be opened the loop never runs, and the list is empty.
    while (table >> source >> point >> type && std::getline(table, rest)) {
        // The slash is added before the comparison, so a volume mounted at "/mnt" itself matches
        // "/mnt/", while "/mntx" does not.
        Mount mount{DecodeMountField(source), DecodeMountField(point) + "/", type};
        bool removable = false;
        for (const char* place : PLACES)
            removable = removable || mount.m_Root.rfind(place, 0) == 0;
        if (!removable)
            continue;
        // A volume mounted twice in one place shows once, as mounted last.
        std::erase_if(mounts, [&](const Mount& m) { return m.m_Root == mount.m_Root; });
        mounts.push_back(mount);
    }
    return mounts;
}

// The result points into the caller's vector, so callers keep that vector in a local variable
// while they use it. The root must match exactly, trailing slash included.
const Mount* FindMount(const std::vector<Mount>& mounts, const std::string& root)
{
    for (const Mount& mount : mounts) {
        if (mount.m_Root == root)
            return &mount;
    }
    return nullptr;
}

// The file-system UUID the system gives the device, "" when none: on a
// stick this is its volume serial number, so another stick differs even in
// the same slot.
std::string DeviceUuid(const std::string& source)
{
    std::error_code ec;
    // Resolves links so that both sides of the comparison below name the real device. A source
    // that is no existing path, as with a network share, ends here with "".
    const fs::path device = fs::canonical(source, ec);
    if (ec)
        return "";
    for (fs::directory_iterator it("/dev/disk/by-uuid", ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        // Has its own error code, because ec controls the loop and one dangling link must not end
        // the search.
        std::error_code linkError;
        if (fs::canonical(it->path(), linkError) == device && !linkError)
            return it->path().filename().string();
    }
    return "";
}

#endif

} // namespace

// Leaves path untouched when it returns false.
bool PlatformFileSystem::DocumentsFolder(std::string& path)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        return false;
    path = QDir::toNativeSeparators(QDir::cleanPath(documents)).toLocal8Bit().toStdString();
    return true;
}

#if defined(_WIN32)

std::vector<std::string> PlatformFileSystem::Drives()
{
    std::vector<std::string> roots;
    const DWORD mask = GetLogicalDrives();
    for (int n = 0; n < 26; ++n) {
        // Bit n stands for the n-th letter: a mask of 12 has bits 2 and 3 set and gives "C:\" and
        // "D:\".
        if (mask & (DWORD{1} << n))
            roots.push_back(std::string(1, static_cast<char>('A' + n)) + ":\\");
    }
    return roots;
}

DriveKind PlatformFileSystem::DriveType(const std::string& root)
{
    switch (GetDriveTypeA(root.c_str())) {
    case DRIVE_REMOVABLE:
        return DriveKind::REMOVABLE;
    case DRIVE_FIXED:
        return DriveKind::FIXED;
    case DRIVE_REMOTE:
        return DriveKind::REMOTE;
    case DRIVE_CDROM:
        return DriveKind::CDROM;
    case DRIVE_RAMDISK:
        return DriveKind::RAMDISK;
    // Also covers a root that does not exist.
    default:
        return DriveKind::UNKNOWN;
    }
}

// Fails when the volume cannot be read, for instance with no medium in the drive, and then leaves
// identity as it was.
bool PlatformFileSystem::VolumeIdentity(const std::string& root, std::uint64_t& identity)
{
    DWORD serial = 0;
    if (!GetVolumeInformationA(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        return false;
    identity = serial;
    return true;
}

#else

std::vector<std::string> PlatformFileSystem::Drives()
{
    // The root folder comes first, followed by the mounts in table order.
    std::vector<std::string> roots{"/"};
    for (const Mount& mount : RemovableMounts())
        roots.push_back(mount.m_Root);
    return roots;
}

DriveKind PlatformFileSystem::DriveType(const std::string& root)
{
    if (root == "/")
        return DriveKind::FIXED;
    const std::vector<Mount> mounts = RemovableMounts();
    const Mount* mount = FindMount(mounts, root);
    if (!mount)
        return DriveKind::UNKNOWN;
    // Judged by the file system, not the hardware: a stick formatted as UDF counts as a CD-ROM
    // too.
    return mount->m_Type == "iso9660" || mount->m_Type == "udf" ? DriveKind::CDROM
                                                                : DriveKind::REMOVABLE;
}

// Returns false for "/" as well, since RemovableMounts does not list it.
bool PlatformFileSystem::VolumeIdentity(const std::string& root, std::uint64_t& identity)
{
    const std::vector<Mount> mounts = RemovableMounts();
    const Mount* mount = FindMount(mounts, root);
    if (!mount)
        return false; // nothing mounted there now
    std::string name = DeviceUuid(mount->m_Source);
    if (name.empty()) {
        struct statvfs info {};
        if (statvfs(root.c_str(), &info) != 0)
            return false;
        // Without a UUID, the device name and the file system's own id together stand for the
        // volume.
        name = mount->m_Source + " " + std::to_string(info.f_fsid);
    }
    // std::hash promises equal results only within one run of the program, so an identity is fit
    // for comparing now, not for saving.
    identity = std::hash<std::string>{}(name);
    return true;
}

#endif

bool PlatformFileSystem::ListFolder(const std::string& folder, std::vector<FolderEntry>& entries)
{
    // Cleared first, so a folder that cannot be opened leaves an empty list along with false.
    entries.clear();
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    if (ec)
        return false;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, so an entry whose type cannot be read is listed as no folder instead
        // of ending the loop.
        std::error_code typeError;
        // A link to a folder is shown as the folder it leads to.
        entries.push_back({it->path().filename().string(), it->is_directory(typeError)});
    }
    return true;
}

bool PlatformFileSystem::FindEntry(const std::string& path, FolderEntry& entry)
{
    std::string name = path;
    // With a separator at the end, filename() would be empty: "/home/user/" must become
    // "/home/user" to give "user". The size check keeps "/" whole.
    while (name.size() > 1 && name.back() == PathSeparator())
        name.pop_back();
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(name), ec);
    if (ec || !fs::exists(status))
        return false;
    // The name is spelled as in the given path, not as stored on the disk.
    entry.m_Name = fs::path(name).filename().string();
    entry.m_Directory = fs::is_directory(status);
    return true;
}

std::string PlatformFileSystem::WorkingFolder()
{
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    return ec ? "" : AddTrailingBackslash(here.string());
}

bool PlatformFileSystem::MakeFolder(const std::string& path)
{
    std::error_code ec;
    // create_directory returns false without an error when the folder already exists, so true
    // means it was newly made. Only the last level is created; the parent must exist.
    return fs::create_directory(fs::path(path), ec) && !ec;
}
