#include "tests/viewer/leaseholder.h"

#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

LeaseHolder::LeaseHolder(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    int ready[2];
    if (pipe(ready) != 0 || pipe(m_release) != 0)
        return;
    m_child = fork();
    if (m_child == 0) {
        close(ready[0]);
        close(m_release[1]);
        signal(SIGIO, SIG_IGN); // the kernel's note that someone wants the file
        const int fd = open(file.constData(), O_RDONLY);
        const char taken = fd >= 0 && fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &taken, 1);
        char any;
        (void)!::read(m_release[0], &any, 1);
        _exit(0);
    }
    close(ready[1]);
    close(m_release[0]);
    char taken = 'n';
    m_held = ::read(ready[0], &taken, 1) == 1 && taken == 'y';
    close(ready[0]);
}

LeaseHolder::~LeaseHolder() {
    if (m_child > 0) {
        close(m_release[1]);
        waitpid(m_child, nullptr, 0);
    }
}
