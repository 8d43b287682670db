#include "l10n/translations.h"
#include "store/settings_store.h"

namespace quorvenex {

QString CommitResult::Message() const {
  return l10n::Translate("Settings",
                         "The settings could not be saved to %1:  %2.  Your changes since the last "
                         "save are not stored.")
      .arg(path, reason);
}

}  // namespace quorvenex
