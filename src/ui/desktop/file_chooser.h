#pragma once

#include <QString>

#include <optional>

class QObject;

namespace quorvenex {

// The file-open chooser of a window: one QFileDialog per owner, created on first use as the
// owner's child ("CommonDialog1"), so it lives as long as the owner. Its first use starts in
// the user's home folder, each further use at the file it returned last. It keeps nothing
// once the program ends: Qt's own record of its dialogs' folders and column widths
// (QtProject.conf in the user's configuration folder) is neither read nor written.
namespace file_chooser {

// Shows the chooser of `owner` modally. Returns the chosen file's full path, or nothing when
// the user cancelled or the chooser failed. When it closes, its completion list closes too
// and the owner's window is active again.
std::optional<QString> Choose(QObject* owner);

}  // namespace file_chooser

}  // namespace quorvenex
