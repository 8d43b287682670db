/*
 * Reads platform names from QT_QPA_PLATFORM entries, leaving out the options after the first
 * colon.
 */
#include "platform/display/qt_platform_names.h"

#include <QList>

namespace quorvenex::qt_platform_names {

QByteArray NameOf(const QByteArray& entry) { return entry.split(':').first().trimmed(); }

bool DrawsNowhere(const QByteArray& name) { return name == "offscreen" || name == "minimal"; }

// One such entry anywhere is enough: "xcb;offscreen" gives true.
bool NamesInvisiblePlatform(const QByteArray& qt_qpa_platform) {
  for (const QByteArray& entry : qt_qpa_platform.split(';')) {
    if (DrawsNowhere(NameOf(entry))) return true;
  }
  return false;
}

}  // namespace quorvenex::qt_platform_names
