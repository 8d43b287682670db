#pragma once

#include <QString>
#include <QTextBrowser>

namespace quorvenex {

// The help viewer's one window, titled "Quorvenex Help": shows a Markdown help file.
// Escape closes it.
class HelpWindow : public QTextBrowser {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the Markdown file at `path`. When it cannot be read, shows a message naming the
  // file and the reason instead, and returns false.
  bool ShowFile(const QString& path);

  // Shows a message in place of a help file, as plain text.
  void ShowProblem(const QString& message);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Names every heading with the anchor that Markdown links use for it.
  void AddHeadingAnchors();
};

}  // namespace quorvenex
