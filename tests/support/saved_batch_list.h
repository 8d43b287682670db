#pragma once

#include <QStringList>

namespace quorvenex {
class SettingsStore;
}

namespace quorvenex::testing {

// Stages `names` as the whole batch list, the way a window saves it: the list read from
// `store` with every row removed and `names` appended, replayed at the commit. Keys above the
// new count stay untouched.
void SaveWholeBatchList(SettingsStore& store, const QStringList& names);

}  // namespace quorvenex::testing
