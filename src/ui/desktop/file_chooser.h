#pragma once

#include <QString>

#include <optional>

class QObject;

namespace quorvenex {

// The file-open chooser of a window: one QFileDialog per owner, created on first use as the
// owner's child ("CommonDialog1"), so it lives as long as the owner and starts each use at
// the file it returned last.
class FileChooser {
 public:
  // Shows the chooser of `owner` modally. Returns the chosen file's full path, or nothing
  // when the user cancelled or the chooser failed.
  static std::optional<QString> Choose(QObject* owner);
};

}  // namespace quorvenex
