#include "store/settings_store.h"

namespace quorvenex {

std::optional<TrustIssue> SettingsStore::CheckTrustAndRead(const QString& application,
                                                           ReadPlan& plan) {
  std::optional<TrustIssue> issue = CheckTrust(application);
  plan.Answer(Values(application), !issue);
  return issue;
}

}  // namespace quorvenex
