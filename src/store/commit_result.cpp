#include "store/settings_store.h"

namespace quorvenex {

QString CommitResult::Message(bool kept) const {
  if (stored) {
    return QStringLiteral("The settings were saved to ") + path +
           QStringLiteral(", but not made safe on the disk:  ") + reason +
           QStringLiteral(".  A system crash could still undo your changes.");
  }
  return QStringLiteral("The settings could not be saved to ") + path + QStringLiteral(":  ") +
         reason +
         (kept ? QStringLiteral(".  Your changes since the last save are kept and saved again at "
                                "the next save or when the window closes.")
               : QStringLiteral(".  Your changes since the last save are lost."));
}

}  // namespace quorvenex
