/*
 * Copies the arguments into owned strings, then points a null-terminated array at them.
 */
#include "platform/display/qt_platform_arguments.h"

namespace quorvenex {

QtPlatformArguments::QtPlatformArguments(int argc, char** argv, const QByteArray& platform) {
  for (int i = 0; i < argc; ++i) strings_.emplace_back(argv[i]);
  // With argc 0, the insertion at begin() + 1 still needs a first element.
  if (strings_.empty()) strings_.emplace_back("quorvenex");
  if (!platform.isEmpty()) {
    strings_.insert(strings_.begin() + 1, {QByteArray("-platform"), platform});
  }
  for (QByteArray& s : strings_) pointers_.push_back(s.data());
  pointers_.push_back(nullptr);
  argc_ = static_cast<int>(strings_.size());
}

}  // namespace quorvenex
