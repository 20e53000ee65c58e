#pragma once

#include "platform/PathUtil.h"

#include <cstdint>
#include <string>
#include <vector>

// What the folder tree needs of the machine's file system. Every folder is
// passed explicitly: nothing here depends on, or changes, the process's
// working folder. The platform's form is PlatformFileSystem; tests use fakes.
//
// Drive roots are texts ending with the separator: C:\ and the like on
// Windows; / and the roots of mounted removable volumes on POSIX.

enum class DriveKind { UNKNOWN, FIXED, REMOVABLE, REMOTE, CDROM, RAMDISK };

// One entry of a folder as the file system lists it.
struct FolderEntry {
    std::string m_Name;       // as stored, without any folder
    bool m_Directory = false; // the entry is a folder (or a link to one)
};

class FolderFileSystem {
public:
    virtual ~FolderFileSystem() = default;

    // The form of the paths this file system takes and gives.
    virtual PathForm Form() const = 0;

    // The user's documents folder; false when the platform gives none.
    virtual bool DocumentsFolder(std::string& path) = 0;

    // The drive roots in the order the tree shows them.
    virtual std::vector<std::string> Drives() = 0;

    // The kind of a drive root; UNKNOWN when there is no such drive.
    virtual DriveKind DriveType(const std::string& root) = 0;

    // An identity of the medium now in a drive (a volume serial number, or
    // the mounted file system's identity); false when there is no medium.
    virtual bool VolumeIdentity(const std::string& root, std::uint64_t& identity) = 0;

    // The entries of a folder ("." and ".." may be among them); false when
    // it cannot be listed.
    virtual bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) = 0;

    // The directory entry that a path names (its last component, found as
    // the file system compares names); false when there is none.
    virtual bool FindEntry(const std::string& path, FolderEntry& entry) = 0;

    // The process's working folder, ending with the separator; "" when unknown.
    virtual std::string WorkingFolder() = 0;

    // Makes one folder (its parent must exist); a relative path is taken
    // from the working folder. False when it was not made.
    virtual bool MakeFolder(const std::string& path) = 0;
};
