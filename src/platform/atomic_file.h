#pragma once

#include <QByteArray>
#include <QString>

namespace quorvenex {

// Puts `bytes` in the file at `path`, whole or not at all: they go to a new file in the same
// folder, which is synced and renamed over `path`, and then the folder is synced, so that a
// crash at any moment leaves the old file or the new one. A file that was there keeps its
// permission bits; a new one gets 0644 less the umask. Returns the system's reason when it
// failed, leaving the old file as it was and no temporary file behind; empty when it worked.
QString ReplaceFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace quorvenex
