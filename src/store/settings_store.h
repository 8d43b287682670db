#pragma once

#include <QString>

namespace quorvenex {

// Outcome of SettingsStore::Commit. On failure `path` names the file that could not be
// written and `reason` is the system's reason, for a message to the user.
struct CommitResult {
  bool ok = true;
  QString path;
  QString reason;

  // The text shown to the user for a failed commit.
  QString Message() const;
};

// A per-user store of text values addressed by application, section and key. All three
// names compare without regard to letter case; a section or key keeps the spelling it was
// first written with.
//
// Writes are staged in memory and become durable together at the next Commit, so one user
// operation costs one write of the backing file however many keys it changes. Reads see the
// staged writes.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Returns the stored text of `key`, also when it is empty; `default_value` when the
  // application, the section or the key does not exist.
  virtual QString ReadValue(const QString& application, const QString& section, const QString& key,
                            const QString& default_value) = 0;

  // Stages `value` under `key`, creating the application and the section when they do not
  // exist, replacing any earlier value.
  virtual void WriteValue(const QString& application, const QString& section, const QString& key,
                          const QString& value) = 0;

  // Stages the removal of `section` with all its keys. Returns false, and stages nothing,
  // when the section does not exist.
  virtual bool RemoveSection(const QString& application, const QString& section) = 0;

  // Brings the view up to date with the backing storage when another process changed it
  // since the last read; staged changes stay on top. Called at the start of every
  // operation that reads (a run, the editor's load, start-up).
  virtual void Reload() = 0;

  // Makes every change staged since the last successful commit durable, as one atomic
  // replacement of the stored data. On failure the stored data is left as it was and the
  // staged changes are kept, so that a later commit can still save them.
  virtual CommitResult Commit() = 0;
};

}  // namespace quorvenex
