#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QTextBrowser;

namespace quorvenex {

// The help viewer's one window, titled "Quorvenex Help": shows a Markdown help file as a
// document that can be read and moved through by keyboard (a text cursor, links reached with
// Tab and followed with Enter, as is the link the cursor stands in, Back with Alt+Left or
// Backspace, Forward with Alt+Right, Ctrl+Home and Ctrl+End), and by mouse (Back and Forward
// buttons, and the mouse's own back and forward buttons). Escape closes it. It always fits the
// screen's available area, centred by its frame.
class HelpWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the Markdown file at `path`. When it cannot be read, shows a message naming the
  // file and the reason instead, and returns false.
  bool ShowFile(const QString& path);

  // Shows a message in place of a help file, as plain text.
  void ShowProblem(const QString& message);

  // Shows the window, not minimized, raised above the others and active.
  void Raise();

  // The window's client geometry inside `available`, a screen's available area: `preferred`
  // made smaller where the area (less the window frame `frame`) is smaller, centred in it.
  static QRect Placement(QSize preferred, const QRect& available, const QMargins& frame);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The toolbar's Back and Forward, enabled while there is somewhere to go.
  void AddHistoryButtons();
  // Sizes and centres the window in the available area, by its frame once that is known.
  void FitScreen();
  // Follows the link the text cursor stands in, as Enter on a link reached by Tab does; false
  // when it stands in none.
  bool FollowLinkAtCursor();
  // Puts the text cursor at the start of the heading named `name`, scrolled into view.
  void MoveCursorToAnchor(const QString& name);

  QTextBrowser* browser_ = nullptr;
};

}  // namespace quorvenex
