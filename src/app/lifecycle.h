#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include <optional>

#include "store/list_edits.h"
#include "store/settings_store.h"

namespace quorvenex {

class DesktopServices;

// What the start-up sequence restores from the store, and what shutdown needs to write back
// only what changed since.
struct StartupState {
  bool minimize_on_run = false;
  bool minimize_on_run_stored = false;  // "MinRun" existed
  // The batch list as read; the window records its New, rename and Delete here.
  ListEdits batch_list;
  // Set by StartUpToRun only: whether a row has the name to run.
  bool run_listed = false;
  // Set when the settings file is there but could not be read: the values read are empty.
  std::optional<ReadFailure> read_failure;
};

// The program's help file: LocateHelpFile(ProgramDirectory()).
QString HelpFilePath(DesktopServices& services);

// The start-up sequence's store steps: reloads the store, reads "MinRun" and the batch list,
// and notes in `read_failure` when the file could not be read.
StartupState StartUp(SettingsStore& store);
// StartUp for command-line mode, which never changes the batch list and only looks in it for
// `name`: the names are looked through, not kept, so `batch_list` holds no rows, and
// `run_listed` tells whether one of them is `name`, compared without regard to case.
StartupState StartUpToRun(SettingsStore& store, const QString& name);

// StartUpToRun together with the reads of the run that follows: the store's trust check, and
// the items of batch `name` as RunBatch reads them, in one pass over the store where it can
// (batch_store::ReadForRun).
struct RunStart {
  StartupState state;
  std::optional<TrustIssue> issue;  // what the trust check found; then `items` is empty
  QStringList items;
};
RunStart StartUpForRun(SettingsStore& store, const QString& name);

// Commits the store's staged writes; a failure is shown to the user as a notice, which says
// whether the changes are kept for a later commit or, when this is the `last` commit of the
// process, lost. Returns whether the commit succeeded.
bool CommitOrReport(SettingsStore& store, DesktopServices& services, bool last = false);

// The shutdown sequence's store steps, as one commit: "MinRun" when it differs from what
// start-up read in `state`, the batch list's recorded changes replayed onto the stored list;
// keys that were missing when read are filled in, unless the file could not be read (they
// only looked missing). Nothing else is written, so a change another process made since
// start-up stays. Returns false, after telling the user, when the commit failed.
bool ShutDown(SettingsStore& store, DesktopServices& services, const StartupState& state,
              bool minimize_on_run);

// Saves as ShutDown does while the window stays open (a checkpoint of the desktop session),
// and makes what it saved the new starting point of `state`: a later save writes only what
// changes after this one. A failed commit is reported as one whose changes are kept; they are
// committed with the next save. Returns whether the commit succeeded.
bool SaveCheckpoint(SettingsStore& store, DesktopServices& services, StartupState& state,
                    bool minimize_on_run);

}  // namespace quorvenex
