#pragma once

#include <sys/types.h>

class QString;

// Holds a lease on a file of its own from a child process, so that any other open of it waits
// until the lease is broken, 45 s by default: as a file on a hung network or FUSE mount does.
class LeaseHolder {
  public:
    explicit LeaseHolder(const QString& path);
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;
    ~LeaseHolder();
    bool held() const { return m_held; }

  private:
    pid_t m_child = -1;
    int m_release[2] = {-1, -1};
    bool m_held = false;
};
