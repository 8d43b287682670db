#include "ui/help_viewer/help_window.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QWindow>

#include "ui/help_viewer/help_accessible.h"
#include "ui/widgets/font_scale.h"
#include "ui/widgets/frame_placement.h"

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

// Names every heading of `document` with the anchor that Markdown links use for it: Qt's
// Markdown reader gives headings no anchors, and links within the file need them.
void AddHeadingAnchors(QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 0) continue;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorNames({HeadingAnchor(block.text())});
    cursor.mergeCharFormat(format);
  }
}

// A browser that reads every file it loads as Markdown (the help file's name does not say
// so), its headings named for links within it. The names are given before the browser has
// the document: a document changed after loading would be read and laid out afresh by every
// link within it, and a screen reader told of the whole text each time.
class MarkdownBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

 protected:
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
    QTextBrowser::doSetSource(
        name, type == QTextDocument::UnknownResource ? QTextDocument::HtmlResource : type);
  }

  QVariant loadResource(int type, const QUrl& name) override {
    const QVariant loaded = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::HtmlResource || !name.isLocalFile()) return loaded;
    QTextDocument document;
    document.setMarkdown(QString::fromUtf8(loaded.toByteArray()));
    AddHeadingAnchors(document);
    return document.toHtml();
  }
};

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent) {
  // Assistive technology sees the document with its links, and hears the link Tab reaches;
  // installed before the browser is made, whose interface is made once.
  static const bool accessible_installed = [] {
    QAccessible::installFactory(&HelpAccessible::Create);
    return true;
  }();
  Q_UNUSED(accessible_installed);
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(tr("Quorvenex Help"));
  browser_ = new MarkdownBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpText"));
  browser_->setAccessibleName(tr("Quorvenex Help"));
  browser_->setOpenExternalLinks(true);
  // A text cursor to read by, as in any document; links are reached with Tab.
  browser_->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
  browser_->installEventFilter(this);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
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
  // The mouse's back and forward buttons go back and forward, as in a web browser.
  browser_->viewport()->installEventFilter(this);
  AddHistoryButtons();
  FitScreen();
  // Placed again by its real frame once the window manager has framed it.
  PlaceOnceFramed(this, [this] { FitScreen(); });
}

void HelpWindow::AddHistoryButtons() {
  QToolBar* bar = addToolBar(tr("Navigation"));
  bar->setObjectName(QStringLiteral("Navigation"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QAction* back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"));
  back->setObjectName(QStringLiteral("Back"));
  QAction* forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"));
  forward->setObjectName(QStringLiteral("Forward"));
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
  // The keyboard stays in the document: the buttons are for the mouse, the keys do the same.
  for (QWidget* button : bar->findChildren<QWidget*>()) button->setFocusPolicy(Qt::NoFocus);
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
  // The window manager's frame once it is known, a guess at it before.
  const QWindow* handle = windowHandle();
  const QMargins frame = handle != nullptr && !handle->frameMargins().isNull()
                             ? handle->frameMargins()
                             : kFrameAllowance;
  const QRect placed = Placement(PreferredSize(), screen->availableGeometry(), frame);
  resize(placed.size());
  move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

bool HelpWindow::ShowFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowProblem(tr("The help file %1 could not be read: %2.")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  file.readAll();
  if (file.error() != QFileDevice::NoError) {
    ShowProblem(tr("The help file %1 could not be read: %2.")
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

bool HelpWindow::FollowLinkAtCursor() {
  // The link the cursor stands in or at the start of: the character before it or after it.
  QTextCursor after = browser_->textCursor();
  after.movePosition(QTextCursor::NextCharacter);
  QString href = browser_->textCursor().charFormat().anchorHref();
  if (href.isEmpty()) href = after.charFormat().anchorHref();
  if (href.isEmpty()) return false;
  const QUrl url = browser_->source().resolved(QUrl(href));
  if (url.isLocalFile() || url.scheme().isEmpty()) {
    browser_->setSource(url);
  } else {
    QDesktopServices::openUrl(url);
  }
  return true;
}

void HelpWindow::ShowProblem(const QString& message) { browser_->setPlainText(message); }

void HelpWindow::Raise() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == browser_->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::BackButton || mouse->button() == Qt::ForwardButton) {
      mouse->button() == Qt::BackButton ? browser_->backward() : browser_->forward();
      return true;
    }
  }
  if (watched != browser_ || event->type() != QEvent::KeyPress) {
    return QMainWindow::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
    // Once the browser has moved to the next link.
    QMetaObject::invokeMethod(
        this, [this] { HelpAccessible::AnnounceLink(browser_); }, Qt::QueuedConnection);
  }
  if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Backspace) {
    browser_->backward();
    return true;
  }
  if (modifiers == Qt::NoModifier &&
      (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
      !browser_->textCursor().hasSelection() && FollowLinkAtCursor()) {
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
