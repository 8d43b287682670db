#include "saved_batch_list.h"

#include "store/batch_store.h"
#include "store/list_edits.h"
#include "store/settings_store.h"

namespace quorvenex::testing {

void SaveWholeBatchList(SettingsStore& store, const QStringList& names) {
  ListEdits list(batch_store::ReadBatchList(store));
  for (auto row = list.Base().rows.size(); row > 0; --row) list.Remove(static_cast<int>(row - 1));
  for (const QString& name : names) list.Append(name);
  batch_store::SaveBatchList(store, list);
}

}  // namespace quorvenex::testing
