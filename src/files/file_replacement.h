#pragma once

#include <QByteArray>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

#include "files/file_system.h"

namespace quorvenex {

// Bounds the names tried for a new file while they are taken.
inline constexpr int kNameAttempts = 100;

// How ReplaceFile makes the new file.
struct ReplaceOptions {
  // The temporary file's path, in the target's folder, up to the random base-36 number that
  // ends it. Nothing that reads the folder may take it for a finished file.
  QByteArray temporary_prefix;
  // The permission bits of a new file, less the umask.
  mode_t mode = 0600;
  // Whether the new file takes the permission bits of the file it replaces, when there is one.
  bool keep_mode = false;
  // Whether to stat(2) the target right after the rename, which changes the file's times.
  bool stat_after = false;
  // Whether the new file and the rename are synced to the disk. A cache that checks itself
  // when it is read needs neither: cut short by a crash, it is only not used.
  bool durable = true;
};

// What ReplaceFile did.
struct Replacement {
  // The errno of the step that failed; 0 when every step worked.
  int error = 0;
  // Whether the new file was renamed over the target. When it was, a failure is one of the
  // steps after the rename: the file holds the new bytes, whole, but a crash could still undo
  // the rename.
  bool in_place = false;
  // stat(2) of the new file right after the rename, when `stat_after` asked for it; unset
  // when that stat failed, which ends the replacement with the new file in place.
  std::optional<struct stat> after;
};

// Writes `bytes` to a new file named `prefix` and a random number (retried while the name is
// taken), with permission bits `mode` less the umask, or exactly `exact_mode` when given, and
// syncs it (unless `sync` is false) and closes it. Returns 0 with `temp_path` set, or the errno of
// the failed step, with no file left behind.
int WriteTemporary(FileSystem& fs, const QByteArray& prefix, const QByteArray& bytes, mode_t mode,
                   std::optional<mode_t> exact_mode, QByteArray& temp_path, bool sync = true);

// Puts `bytes` in the file `target`, whole or not at all, through `fs`: they go to a temporary
// file (see WriteTemporary), which is renamed over `target`, and then the folder is synced, so
// that a crash at any moment leaves the old file or the new one (`durable` false skips both
// syncs: a crash may then leave the new file empty or short). A failure before the rename
// leaves the old file as it was and no temporary file behind.
Replacement ReplaceFile(FileSystem& fs, const QByteArray& target, const QByteArray& bytes,
                        const ReplaceOptions& options);

}  // namespace quorvenex
