#pragma once

#include <optional>

#include <QByteArray>

class QString;

// Files that the window's thread touches, opened and read so that nothing can make it wait: a
// FIFO without a writer, a device, a file that another program holds a lease on, whose open
// would wait until the lease is broken.

// Whether path names something there that is not a regular file whose open and first read do
// not wait: reading it could then hold the caller.
bool couldWait(const QString& path);

// The bytes of the regular file at path; nothing when it is not one, holds more than limit
// bytes, or its open or a read would wait or fails.
std::optional<QByteArray> readWithoutWaiting(const QString& path, qint64 limit);
