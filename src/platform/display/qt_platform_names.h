#pragma once

#include <QByteArray>

// What a QT_QPA_PLATFORM value names: a fallback list of platforms ("offscreen;xcb"), each
// entry a name with options after a colon ("xcb:option"). Qt Core only, so that command-line
// mode can ask too.
namespace quorvenex::qt_platform_names {

// The platform name of one entry of the list, options and surrounding spaces removed.
QByteArray NameOf(const QByteArray& entry);

// Whether platform `name` draws nowhere (offscreen, minimal).
bool DrawsNowhere(const QByteArray& name);

// Whether any entry of `qt_qpa_platform` names a platform that draws nowhere.
bool NamesInvisiblePlatform(const QByteArray& qt_qpa_platform);

}  // namespace quorvenex::qt_platform_names
