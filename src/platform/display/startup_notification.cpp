#include "platform/display/startup_notification.h"

#include <algorithm>

namespace quorvenex::startup_notification {

namespace {

QByteArray IdPart(const QString& text) {
  QByteArray part = text.toUtf8();
  for (char& c : part) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '+';
    if (!keep) c = '-';
  }
  return part;
}

}  // namespace

QByteArray MakeId(const QString& launcher, qint64 pid, const QString& host, const QString& program,
                  quint64 serial, quint32 time) {
  return IdPart(launcher) + '-' + QByteArray::number(pid) + '-' + IdPart(host) + '-' +
         IdPart(program) + '-' + QByteArray::number(serial) + "_TIME" + QByteArray::number(time);
}

QByteArray Message(const QByteArray& type, const QList<std::pair<QByteArray, QString>>& pairs) {
  QByteArray message = type + ':';
  for (const auto& [key, text] : pairs) {
    QByteArray value = text.toUtf8();
    value.replace('\0', QByteArray());
    if (value.isEmpty()) continue;
    message += ' ' + key + '=';
    if (!value.contains(' ') && !value.contains('"') && !value.contains('\\')) {
      message += value;
      continue;
    }
    message += '"';
    for (const char c : std::as_const(value)) {
      if (c == '"' || c == '\\') message += '\\';
      message += c;
    }
    message += '"';
  }
  return message;
}

QList<QByteArray> TokenEnvironment(const QByteArray& id) {
  QList<QByteArray> entries{QByteArrayLiteral("DESKTOP_STARTUP_ID=") + id};
  const bool wayland_session =
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
  if (wayland_session) entries.append(QByteArrayLiteral("XDG_ACTIVATION_TOKEN=") + id);
  return entries;
}

QList<Chunk> Chunks(const QByteArray& message) {
  QList<Chunk> chunks;
  constexpr qsizetype kChunkSize = std::tuple_size_v<Chunk>;
  const qsizetype total = message.size() + 1;  // with the terminating NUL
  for (qsizetype offset = 0; offset < total; offset += kChunkSize) {
    Chunk chunk{};
    const qsizetype count = std::min(kChunkSize, message.size() - offset);
    if (count > 0) std::copy_n(message.constData() + offset, count, chunk.begin());
    chunks.append(chunk);
  }
  return chunks;
}

}  // namespace quorvenex::startup_notification
