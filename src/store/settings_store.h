#pragma once

#include <QLatin1StringView>
#include <QString>

#include <memory>
#include <optional>

#include "store/numbered_visitor.h"
#include "store/read_plan.h"

namespace quorvenex {

// Outcome of SettingsStore::Commit. On failure `path` names the file that could not be
// written and `reason` is the system's reason, for a message to the user.
struct CommitResult {
  bool ok = true;
  QString path;
  QString reason;
  // Set on failure when the new data is in place all the same and only a later step failed
  // (making it durable): the changes are no longer staged, but a system crash may lose them.
  bool stored = false;

  // The text shown to the user for a failed commit. `kept` tells whether a later commit of
  // this process will save the changes again (a window's save), or none will (the last
  // commit of a window or of a command-line run).
  QString Message(bool kept) const;
};

// Why programs must not be started from a store's values: someone other than the user and
// root can change them. `path` is the settings file; `reason` says which file or folder is
// open to whom, for a notice to the user.
struct TrustIssue {
  QString path;
  QString reason;
};

// Why the stored values could not be read although their file exists: `path` is the settings
// file, `reason` the system's reason, for a notice to the user.
struct ReadFailure {
  QString path;
  QString reason;
};

// One application's values as they stand while a staged SettingsEdit is applied to them.
class SettingsValues {
 public:
  virtual ~SettingsValues() = default;

  // The text of `key` in `section`, or nothing when either does not exist.
  virtual std::optional<QString> Read(const QString& section, const QString& key) const = 0;
  // Calls `each` for n = 1 to `count`, in order, with key `word` (ASCII) + n (decimal, no leading
  // zeros) of `section`.
  virtual void ReadNumbered(const QString& section, QLatin1StringView word, int count,
                            const NumberedVisitor& each) const = 0;
  // Sets `key` in `section`, creating both when they do not exist.
  virtual void Write(const QString& section, const QString& key, const QString& value) = 0;
  // Write with the key `word` + n.
  virtual void WriteNumbered(const QString& section, QLatin1StringView word, int n,
                             const QString& value) = 0;
};

// A change worked out from the values as they are when it is applied, not from those read
// when it was staged: how a process replays its own operations onto what other processes
// committed meanwhile.
class SettingsEdit {
 public:
  virtual ~SettingsEdit() = default;

  // Changes `values`. Called when the edit is staged, and again whenever the store's values
  // are read afresh: at a reload and at each commit, under the commit's lock. So it must
  // depend on nothing but `values` and the edit's own data.
  virtual void ApplyTo(SettingsValues& values) const = 0;
};

// A per-user store of text values addressed by application, section and key. All three
// names compare without regard to letter case; a section or key keeps the spelling it was
// first written with.
//
// Writes are staged in memory and become durable together at the next Commit, so one user
// operation costs one write of the backing file however many keys it changes. Reads see the
// staged writes. Several processes may share the store: each commit applies this store's
// staged changes, in order, to the values as another process may have left them.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Returns the stored text of `key`, also when it is empty; `default_value` when the
  // application, the section or the key does not exist.
  virtual QString ReadValue(const QString& application, const QString& section, const QString& key,
                            const QString& default_value) = 0;

  // The values of `application` as ReadValue sees them, for reads that ReadValue cannot
  // make: whether a key exists, numbered keys read without building key texts. Valid until
  // the next call on the store.
  virtual const SettingsValues& Values(const QString& application) = 0;

  // Stages `value` under `key`, creating the application and the section when they do not
  // exist, replacing any earlier value. At the commit the value replaces whatever the key
  // then holds.
  virtual void WriteValue(const QString& application, const QString& section, const QString& key,
                          const QString& value) = 0;

  // Stages `edit`, to be applied in order with the other staged changes (see SettingsEdit).
  virtual void StageEdit(const QString& application, std::shared_ptr<const SettingsEdit> edit) = 0;

  // Stages the removal of `section` with all its keys, as the section is when the removal is
  // committed. Brings the view up to date first; returns false, and stages nothing, when the
  // section does not exist then.
  virtual bool RemoveSection(const QString& application, const QString& section) = 0;

  // Brings the view up to date with the backing storage when another process changed it
  // since the last read; staged changes stay on top. Called at the start of every
  // operation that reads (a run, the editor's load, start-up).
  virtual void Reload() = 0;

  // Makes every change staged since the last successful commit durable, as one atomic
  // replacement of the stored data. A commit of changes that leave the data as it is writes
  // nothing. A commit waits a few seconds at most for another process's commit to end. On
  // failure the stored data is left as it was and the staged changes are kept, so that a
  // later commit can still save them; except when the replacement is in place and only a
  // later step failed (CommitResult::stored): then the changes count as committed, so that
  // none is ever applied twice.
  virtual CommitResult Commit() = 0;

  // Nothing when only the user (or root) can change the values of `application`, so that
  // programs may be started from them; otherwise what is wrong.
  virtual std::optional<TrustIssue> CheckTrust(const QString& application) = 0;

  // CheckTrust, then `plan` answered from the values of `application` as the check found
  // them (ReadPlan::Answer), its `trusted_only` sections only when the check found nothing.
  // By default through Values; a store may answer from its backing storage in one pass when
  // that gives the same answers.
  virtual std::optional<TrustIssue> CheckTrustAndRead(const QString& application, ReadPlan& plan);

  // Nothing when no read of `application`'s stored data has failed last (none was made yet,
  // the last one succeeded, or it found none: a store not written yet reads as empty);
  // otherwise why the data that is there could not be read. Reads nothing itself. The values
  // then hold only this store's staged changes, and no commit writes over the data until a
  // read of it succeeds.
  virtual std::optional<ReadFailure> ReadProblem(const QString& application) = 0;
};

}  // namespace quorvenex
