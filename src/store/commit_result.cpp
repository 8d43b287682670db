#include "store/settings_store.h"

namespace quorvenex {

QString CommitResult::Message() const {
  return QStringLiteral("The settings could not be saved to ") + path + QStringLiteral(":  ") +
         reason + QStringLiteral(".  Your changes since the last save are not stored.");
}

}  // namespace quorvenex
