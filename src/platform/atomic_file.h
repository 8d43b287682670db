#pragma once

#include <QByteArray>
#include <QString>

namespace quorvenex {

// Puts `bytes` in the file at `path`, whole or not at all, with ReplaceFile on the real system
// calls: a crash at any moment leaves the old file or the new one. The temporary file is
// hidden in the same folder. A file that was there keeps its permission bits; a new one gets
// 0644 less the umask. Returns the system's reason when a step failed, empty when every one
// worked. A failure before the rename leaves the old file as it was and no temporary file
// behind; one after it (the sync of the folder) leaves the new file in place.
QString ReplaceFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace quorvenex
