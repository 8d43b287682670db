#pragma once

#include <QByteArray>

namespace quorvenex {

// Tells the desktop on the X server at `display` that the start-up with id `startup_id` is
// over ("remove:"), so that its busy cursor and task-bar entry end at once instead of at
// their timeout. For command-line mode, which links no X library: libxcb is loaded only when
// a message is sent. Nothing is sent when libxcb cannot be loaded, the display is empty or the
// server does not answer within a second and a half; returns whether the message went out.
bool SendStartupRemove(const QByteArray& display, const QByteArray& startup_id);

}  // namespace quorvenex
