/*
 * Opens or creates the lock file, checks it, takes the kernel lock and only then writes the
 * process id. A failure up to that point closes what was opened and returns nullptr with a
 * message. On success the object owns the descriptor, and the lock lasts as long as the object.
 */
#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path file = folder / kFileName;
    // Non-blocking, so a FIFO in the lock's place cannot hold the start up; checked right after.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot lock the data folder " + folder.string() + " (" + file.string() + ": " + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "cannot lock the data folder " + folder.string() + ": " + file.string() + " is not a regular file";
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close() may change errno before the message is built.
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? "another copy of the game is running on the data folder " + folder.string() +
                                         "; close it first, or give this one its own --data-dir"
                                   : "cannot lock the data folder " + folder.string() + " (" + std::strerror(why) + ")";
        return nullptr;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or "99" written over "12345" would leave "45" behind on a second line. This
    // waits for the lock so that a refused copy cannot wipe the holder's id.
    if (::ftruncate(fd, 0) == 0) {
        const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)written;  // only for a person to read
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

// Closing the descriptor releases the lock; the file stays in the folder.
DataFolderLock::~DataFolderLock() { ::close(fd_); }
