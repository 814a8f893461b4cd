#pragma once
// One game per data folder. Two copies on one folder would each keep the values they read at
// start and overwrite the other's, sending progress backwards; so the game holds an advisory lock
// on `tubeslide.lock` in the folder while it runs, and a second copy is turned away.
//
// The lock is the kernel's (flock): it goes with the process, so a game that crashed or was
// killed leaves at most a file behind, which never blocks the next start. The file holds the
// holder's process id for a person to read; nothing decides by it. The browser runs one game
// per page and its storage has no such lock, so this stays with the native executable.
#include <filesystem>
#include <memory>
#include <string>

class DataFolderLock {
public:
    static constexpr const char* kFileName = "tubeslide.lock";

    // The held lock, or nullptr with `error` set: in use by another copy, or the file unusable.
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& error);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};
