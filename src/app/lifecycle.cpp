#include "app/lifecycle.h"

#include "app/help_file.h"
#include "platform/desktop_services.h"
#include "store/batch_store.h"
#include "store/settings_store.h"

namespace quorvenex {

QString HelpFilePath(DesktopServices& services) {
  return LocateHelpFile(services.ProgramDirectory());
}

namespace {

// What both start-ups begin with: the store brought up to date, "MinRun" read.
StartupState ReloadAndReadMinimizeOnRun(SettingsStore& store) {
  StartupState state;
  store.Reload();
  state.minimize_on_run = batch_store::ReadMinimizeOnRun(store);
  state.minimize_on_run_stored = batch_store::MinimizeOnRunStored(store);
  state.read_failure = store.ReadProblem(QString::fromLatin1(batch_store::kApplication));
  return state;
}

}  // namespace

StartupState StartUp(SettingsStore& store) {
  StartupState state = ReloadAndReadMinimizeOnRun(store);
  state.batch_list = ListEdits(batch_store::ReadBatchList(store));
  return state;
}

StartupState StartUpToRun(SettingsStore& store, const QString& name) {
  StartupState state = ReloadAndReadMinimizeOnRun(store);
  bool listed = false;
  state.batch_list = ListEdits(batch_store::ScanBatchList(store, [&](QAnyStringView row) {
    if (!listed && QAnyStringView::compare(row, name, Qt::CaseInsensitive) == 0) listed = true;
  }));
  state.run_listed = listed;
  return state;
}

RunStart StartUpForRun(SettingsStore& store, const QString& name) {
  store.Reload();
  batch_store::RunReads reads = batch_store::ReadForRun(store, name);
  RunStart start;
  start.state.minimize_on_run = reads.minimize_on_run;
  start.state.minimize_on_run_stored = reads.minimize_on_run_stored;
  start.state.batch_list = ListEdits(std::move(reads.batch_list));
  start.state.run_listed = reads.listed;
  start.state.read_failure = store.ReadProblem(QString::fromLatin1(batch_store::kApplication));
  start.issue = std::move(reads.issue);
  start.items = std::move(reads.items);
  return start;
}

bool CommitOrReport(SettingsStore& store, DesktopServices& services, bool last) {
  const CommitResult result = store.Commit();
  if (!result.ok) {
    services.ShowNotice(result.Message(!last), result.path + QStringLiteral(": ") + result.reason);
  }
  return result.ok;
}

namespace {

// Stages what ShutDown and SaveCheckpoint write: "MinRun" when it changed, the list's
// recorded changes, the keys that were missing.
void StageSave(SettingsStore& store, const StartupState& state, bool minimize_on_run) {
  // Keys of a file that could not be read only looked missing: filling them in would be a
  // change nobody made, and its commit could only fail.
  const bool fill_in = !state.read_failure;
  if (minimize_on_run != state.minimize_on_run) {
    batch_store::WriteMinimizeOnRun(store, minimize_on_run);
  } else if (!state.minimize_on_run_stored && fill_in) {
    batch_store::FillMinimizeOnRun(store, minimize_on_run);
  }
  if (fill_in || state.batch_list.Changed()) batch_store::SaveBatchList(store, state.batch_list);
}

}  // namespace

bool ShutDown(SettingsStore& store, DesktopServices& services, const StartupState& state,
              bool minimize_on_run) {
  StageSave(store, state, minimize_on_run);
  return CommitOrReport(store, services, true);
}

bool SaveCheckpoint(SettingsStore& store, DesktopServices& services, StartupState& state,
                    bool minimize_on_run) {
  StageSave(store, state, minimize_on_run);
  // What is staged now is the store's to commit, now or, after a failure, with the next
  // commit: from here on the window records only what changes after this point, so that no
  // change is replayed twice.
  StoredList rows;
  rows.rows = state.batch_list.Rows();
  rows.count_stored = true;
  state.batch_list = ListEdits(std::move(rows));
  state.minimize_on_run = minimize_on_run;
  state.minimize_on_run_stored = true;
  return CommitOrReport(store, services, false);
}

}  // namespace quorvenex
