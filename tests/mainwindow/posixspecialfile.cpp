/*
 * Puts a FIFO or a link to /dev/zero at a given path, for tests that need something there other
 * than a plain file or folder; a FIFO's descriptor stays open until the object is destroyed.
 */
#include "tests/mainwindow/specialfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

QList<std::pair<const char*, QString>> SpecialFile::kinds() {
    return {{"a FIFO", QStringLiteral("fifo")}, {"an endless device", QStringLiteral("device")}};
}

SpecialFile::SpecialFile(const QString& kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) {
        // Held open for writing, so that opening the FIFO cannot block.
        m_descriptor = ::mkfifo(name.constData(), 0600) == 0
                           ? ::open(name.constData(), O_RDWR | O_NONBLOCK)
                           : -1;
        m_made = m_descriptor >= 0;
    } else if (kind == QLatin1String("device")) {
        // No descriptor is opened for the link, so the destructor has nothing to close.
        m_made = QFile::link(QStringLiteral("/dev/zero"), path);
    }
}

SpecialFile::~SpecialFile() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}
