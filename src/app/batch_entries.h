#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "app/command_line_mode.h"
#include "platform/desktop_services.h"

namespace quorvenex {

// The batches' own desktop entries (DesktopServices::BatchEntries) kept in step with the
// batch list. An entry belongs to the batch its X-Quorvenex-Batch key names, spelled exactly
// so: entries tell "Work" and "work" apart, as their file names do.

// --shortcut and --autostart: writes the entry of `kind` for the batch `name`, or with
// `remove` removes it, with `rows` the batch list. The batch is the row spelled as `name`, else
// the first row that is `name` without regard to case; for a removal, the names of the entries
// of `kind` count as rows after the list's (as a batch deleted elsewhere leaves its entries
// behind). An entry the batch has is rewritten in our keys alone (each one, should there be
// several); else a new one is written. Each path written goes to `out_fd`, one a line. Outcome:
// kExitNoSuchBatch when there is no such batch; kExitItemFailed, with a line naming the file and
// the reason, when an entry could not be written or removed; else kExitOk, also for removing an
// entry that is not there.
CommandLineOutcome ChangeBatchEntry(DesktopServices& services, const QStringList& rows,
                                    BatchEntryKind kind, const QString& name, bool remove,
                                    int out_fd);

// --list: `rows`, each ended by `end` (a line feed, or a NUL for --null); a row with entries
// of its own in `entries` is followed by a tab and "[shortcut]", "[autostart]" or
// "[shortcut, autostart]". So `cut -f1`, or removing the last tab and what follows it, gives
// the names. Linear in rows and entries.
QString BatchListText(const QStringList& rows, const QList<BatchEntry>& entries,
                      QChar end = QLatin1Char('\n'));

// The completion of a batch name: for each row (in list order) that starts with `before` +
// `word` without regard to case, as a run matches names, its text from where `word` starts up
// to the next space after `before` + `word`, or to its end; each text once.
QStringList NextNameWords(const QStringList& rows, const QString& before, const QString& word);

// `word` as inserted on a shell's command line after `quote`: inside an open "…" ('"': '\',
// '"', '$' and '`' escaped), inside an open '…' ("'": a ' written '\''), else with a
// backslash before each character a shell treats as special (a word holding a control
// character as $'…'). A control character never stands as it is: in quotes it is written
// outside them, as $'…', so that each word is one line.
QString CompletionQuoted(const QString& word, const QString& quote);

// The main window renames a row from `old_name` to `new_name`; `rows` is the list before, the
// row still holding `old_name`. The entries of `old_name` follow, rewritten in our keys with
// the new name, unless another row keeps the old name (they are its entries then). An entry
// whose kind the new name has already, or any for the empty name (which no command line can
// name), is removed instead. Failures are shown as notices naming the file and the reason.
void RenameBatchEntries(DesktopServices& services, const QStringList& rows, const QString& old_name,
                        const QString& new_name);

// The main window deletes a row holding `name`; `rows` is the list before, the row still in
// it. The entries of `name` are removed, unless another row has that name too. Failures are
// shown as notices naming the file and the reason.
void RemoveBatchEntries(DesktopServices& services, const QStringList& rows, const QString& name);

}  // namespace quorvenex
