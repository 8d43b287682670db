#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace quorvenex::testing {

// Read and write for the owner only.
inline constexpr QFileDevice::Permissions kPlainFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A plain file that its owner may also run.
inline constexpr QFileDevice::Permissions kExecutableFile = kPlainFile | QFileDevice::ExeOwner;

// Writes `bytes` to `path`, replacing what was there, and gives the file `permissions`. On
// failure warns with the file's name and returns false, for a QVERIFY at the call site.
[[nodiscard]] bool WriteFile(const QString& path, const QByteArray& bytes,
                             QFileDevice::Permissions permissions = kPlainFile);

// The whole file at `path`, or nothing when it cannot be read.
QByteArray ReadFile(const QString& path);

// Waits, handling events, until `path` exists; false when it does not within `timeout_ms`.
[[nodiscard]] bool WaitForFile(const QString& path, int timeout_ms = 10000);

}  // namespace quorvenex::testing
