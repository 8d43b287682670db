#include "ui/help_viewer/help_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>

#include "ui/widgets/font_scale.h"

namespace quorvenex {

namespace {

// The window's size where the screen has room for it, at the default font.
constexpr QSize kPreferredSize(680, 600);

// kPreferredSize grown with the desktop's font, as the other windows grow.
QSize PreferredSize() { return kPreferredSize * FontScale(); }
// Room left for the window manager's frame before the window is framed.
constexpr QMargins kFrameAllowance(8, 32, 8, 8);

// The anchor a Markdown link "#..." names for a heading: its text in lower case, spaces as
// hyphens, other punctuation left out.
QString HeadingAnchor(const QString& heading) {
  QString anchor = heading.toLower();
  anchor.remove(QRegularExpression(QStringLiteral("[^\\w\\- ]")));
  anchor.replace(u' ', u'-');
  return anchor;
}

// A browser that reads every file it loads as Markdown: the help file's name does not say so,
// and a link within it may make the browser read it again.
class MarkdownBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

 protected:
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
    QTextBrowser::doSetSource(
        name, type == QTextDocument::UnknownResource ? QTextDocument::MarkdownResource : type);
  }
};

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Quorvenex Help"));
  browser_ = new MarkdownBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpText"));
  browser_->setAccessibleName(QStringLiteral("Quorvenex Help"));
  browser_->setOpenExternalLinks(true);
  // A text cursor to read by, as in any document; links are reached with Tab.
  browser_->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
  browser_->installEventFilter(this);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    // The browser may read the file again for a link within it.
    AddHeadingAnchors();
    // Reading goes on from the heading a link led to, not from the link: the cursor moves
    // there once the key or click that followed the link has been handled (which would
    // otherwise scroll back to the link).
    if (url.hasFragment()) {
      QMetaObject::invokeMethod(
          this, [this, name = url.fragment()] { MoveCursorToAnchor(name); }, Qt::QueuedConnection);
    }
  });
  setCentralWidget(browser_);
  setFocusProxy(browser_);
  FitScreen();
}

QRect HelpWindow::Placement(QSize preferred, const QRect& available, const QMargins& frame) {
  const QRect room = available.marginsRemoved(frame);
  const QSize size = preferred.boundedTo(room.size()).expandedTo(QSize(1, 1));
  QRect placed(QPoint(), size);
  placed.moveCenter(room.center());
  return placed;
}

void HelpWindow::FitScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    resize(PreferredSize());
    return;
  }
  const QRect placed = Placement(PreferredSize(), screen->availableGeometry(), kFrameAllowance);
  resize(placed.size());
  move(placed.topLeft() - QPoint(kFrameAllowance.left(), kFrameAllowance.top()));
}

bool HelpWindow::ShowFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowProblem(QStringLiteral("The help file %1 could not be read: %2.")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  file.readAll();
  if (file.error() != QFileDevice::NoError) {
    ShowProblem(QStringLiteral("The help file %1 could not be read: %2.")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  // Loaded as the browser's source, so that links within the file go into its history and
  // Back returns; pictures and links are relative to its folder.
  browser_->setSearchPaths({QFileInfo(path).absolutePath()});
  browser_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
  browser_->clearHistory();
  return true;
}

void HelpWindow::AddHeadingAnchors() {
  // Qt's Markdown reader gives headings no anchors; links within the file need them.
  for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 0) continue;
    // Named already: changing the document again would undo a link's scrolling.
    if (block.begin() != block.end() && block.begin().fragment().charFormat().isAnchor()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorNames({HeadingAnchor(block.text())});
    cursor.mergeCharFormat(format);
  }
}

void HelpWindow::MoveCursorToAnchor(const QString& name) {
  for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      if (!it.fragment().charFormat().anchorNames().contains(name)) continue;
      browser_->setTextCursor(QTextCursor(block));
      browser_->scrollToAnchor(name);
      return;
    }
  }
}

void HelpWindow::ShowProblem(const QString& message) { browser_->setPlainText(message); }

void HelpWindow::Raise() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != browser_ || event->type() != QEvent::KeyPress) {
    return QMainWindow::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Backspace) {
    browser_->backward();
    return true;
  }
  if (modifiers == Qt::ControlModifier &&
      (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
    const bool start = key->key() == Qt::Key_Home;
    browser_->moveCursor(start ? QTextCursor::Start : QTextCursor::End);
    QScrollBar* bar = browser_->verticalScrollBar();
    bar->setValue(start ? bar->minimum() : bar->maximum());
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace quorvenex
