#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <utility>

namespace quorvenex {

// The text side of the X11 start-up notification protocol: the id a started program gets in
// DESKTOP_STARTUP_ID, the "new:" and "remove:" messages about it, and their cutting into
// ClientMessage pieces. Sending them is X11LaunchFeedback's part.
namespace startup_notification {

// One ClientMessage's data: 20 bytes of the message, format 8.
using Chunk = std::array<char, 20>;

// The id of one start: "<launcher>-<pid>-<host>-<program>-<serial>_TIME<time>", `time`
// being the X server time of the user's action, which window managers read from after
// "_TIME" to decide whether the new window may take the focus. The texts keep only ASCII
// letters, digits, '.' and '+'; anything else becomes '-', so that "_TIME" occurs only
// once and the id needs no quoting.
QByteArray MakeId(const QString& launcher, qint64 pid, const QString& host, const QString& program,
                  quint64 serial, quint32 time);

// "<type>: KEY=value KEY=value…" in UTF-8, in the order given. A value holding a space, a
// double quote or a backslash is put in double quotes with '"' and '\' escaped by a
// backslash; NUL characters, which would end the message, are dropped; pairs with an empty
// value are left out.
QByteArray Message(const QByteArray& type, const QList<std::pair<QByteArray, QString>>& pairs);

// The environment entries ("NAME=value") that hand the start-up id `id` to a started program:
// DESKTOP_STARTUP_ID, and, in a Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE
// "wayland"), XDG_ACTIVATION_TOKEN with the same id, since programs that run natively on
// Wayland read only that one and GNOME's compositor takes an X11 start-up id as an
// activation token.
QList<QByteArray> TokenEnvironment(const QByteArray& id);

// `message` followed by its terminating NUL, cut into 20-byte pieces, the last padded with
// NULs. The first goes out as _NET_STARTUP_INFO_BEGIN, the others as _NET_STARTUP_INFO.
QList<Chunk> Chunks(const QByteArray& message);

}  // namespace startup_notification

}  // namespace quorvenex
