#include "tests/settings/scratchmount.h"

#include <string>

#include <sched.h>
#include <sys/mount.h>

namespace {

bool ownMountNamespace() {
    static const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

} // namespace

ScratchMount::ScratchMount(const std::filesystem::path& folder, std::size_t size) {
    const std::string options = "size=" + std::to_string(size);
    if (ownMountNamespace() && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0)
        m_folder = folder;
}

ScratchMount::ScratchMount(const std::filesystem::path& folder, const std::filesystem::path& from) {
    if (!ownMountNamespace() ||
        ::mount(from.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return;
    // A bind mount is made writable; only a remount makes it read-only.
    if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0)
        m_folder = folder;
    else
        ::umount2(folder.c_str(), MNT_DETACH);
}

ScratchMount::~ScratchMount() {
    if (mounted())
        ::umount2(m_folder.c_str(), MNT_DETACH);
}
