#pragma once

#include <QByteArrayView>

namespace quorvenex {

// Writes all of `bytes` to the descriptor `fd`, in as few calls as the system allows (so that
// a line written at once is not mixed with others' output), going on after interruptions.
// Returns false when the system refuses to take the rest.
bool WriteAll(int fd, QByteArrayView bytes);

}  // namespace quorvenex
