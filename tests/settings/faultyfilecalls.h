#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include <sys/types.h>

#include "settings/posixfilecalls.h"

// The real file calls, with the faults a test switches on, and a count of what is left open.
class FaultyFileCalls : public PosixFileCalls {
  public:
    struct Faults {
        // As in a read-only folder, for every file under refusedFolder: opening to write fails,
        // reading works.
        bool openRefused = false;
        bool noTemporaryFile = false;
        bool readFails = false;
        bool writeFails = false; // a full disk
        bool fsyncFails = false;
        bool closeFails = false; // closes, then reports an error, as NFS may on a full disk
        bool renameFails = false;
        // A signal arrives during every call that can wait: each first attempt fails with EINTR,
        // and every close, which is never repeated, closes and then reports it.
        bool interrupted = false;
        // The process stops itself (SIGSTOP) at its first write, as a debugger may stop it, with
        // the lock held, until a SIGCONT.
        bool stopsAtFirstWrite = false;
    };

    explicit FaultyFileCalls(Faults faults, std::filesystem::path refusedFolder = {});

    std::size_t openCount() const { return m_open.size(); }

    int open(const std::filesystem::path& file) override;
    int openForReading(const std::filesystem::path& file) override;
    int lock(int fd, std::chrono::milliseconds wait) override;
    int createTemp(std::string& pathTemplate, int likeFd) override;
    ssize_t pread(int fd, void* buffer, std::size_t size, std::uint64_t offset) override;
    ssize_t pwrite(int fd, const void* data, std::size_t size, std::uint64_t offset) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;

  private:
    int track(int fd);
    // True, with errno EINTR, when this attempt is the interrupted one.
    bool interrupt();

    Faults m_faults;
    std::filesystem::path m_refusedFolder;
    std::set<int> m_open;
    bool m_interruptedLast = false;
    bool m_stopped = false;
};
