/*
 * Words a failed or only partly completed commit for the user, with the file and the reason.
 */
#include "l10n/translations.h"
#include "store/settings_store.h"

namespace quorvenex {

// `stored` is tested first because the new file is then already in place, and `kept` has no
// bearing.
QString CommitResult::Message(bool kept) const {
  if (stored) {
    return l10n::Translate("Settings",
                           "The settings were saved to %1, but not made safe on the disk:  %2.  "
                           "A system crash could still undo your changes.")
        .arg(path, reason);
  }
  // Both texts go into one arg call, so a "%2" inside the path is not replaced.
  return (kept ? l10n::Translate("Settings",
                                 "The settings could not be saved to %1:  %2.  Your changes since "
                                 "the last save are kept and saved again at the next save or "
                                 "when the window closes.")
               : l10n::Translate("Settings",
                                 "The settings could not be saved to %1:  %2.  Your changes since "
                                 "the last save are lost."))
      .arg(path, reason);
}

}  // namespace quorvenex
