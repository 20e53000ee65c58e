#pragma once

#include "folders/FolderFileSystem.h"

// The file system of the machine the program runs on.
// Windows: the documents folder, every drive letter with its drive type and
// the volume serial number of its medium.
// POSIX: the documents folder, / (a fixed drive) and every volume mounted
// under the usual places for removable media (/media, /run/media, /mnt,
// /Volumes), a CD-ROM when it holds a disc's file system; a volume's
// identity is its file-system UUID where the system names one, else the
// mounted file system's own identity. Names are compared as the file system
// compares them: exactly on POSIX, without regard to case on Windows.
class PlatformFileSystem final : public FolderFileSystem {
public:
    PathForm Form() const override { return NATIVE_PATH_FORM; }
    bool DocumentsFolder(std::string& path) override;
    std::vector<std::string> Drives() override;
    DriveKind DriveType(const std::string& root) override;
    bool VolumeIdentity(const std::string& root, std::uint64_t& identity) override;
    bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) override;
    bool FindEntry(const std::string& path, FolderEntry& entry) override;
    std::string WorkingFolder() override;
    bool MakeFolder(const std::string& path) override;
};
