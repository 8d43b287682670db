#include "platform/atomic_file.h"

#include <QFileInfo>

#include <string.h>

#include "files/file_replacement.h"
#include "files/posix_file_system.h"
#include "platform/native_text.h"

namespace quorvenex {

QString ReplaceFileAtomically(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  ReplaceOptions options;
  // Hidden, and not named *.desktop or the like, so that nothing reads it half written.
  options.temporary_prefix =
      EncodeNative(info.path()) + "/." + EncodeNative(info.fileName()) + ".tmp-";
  options.mode = 0644;
  options.keep_mode = true;
  PosixFileSystem fs;
  const Replacement replaced = ReplaceFile(fs, EncodeNative(path), bytes, options);
  return replaced.error != 0 ? QString::fromLocal8Bit(strerror(replaced.error)) : QString();
}

}  // namespace quorvenex
