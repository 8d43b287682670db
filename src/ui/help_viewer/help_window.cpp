#include "ui/help_viewer/help_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>

namespace quorvenex {

namespace {

// The anchor a Markdown link "#..." names for a heading: its text in lower case, spaces as
// hyphens, other punctuation left out.
QString HeadingAnchor(const QString& heading) {
  QString anchor = heading.toLower();
  anchor.remove(QRegularExpression(QStringLiteral("[^\\w\\- ]")));
  anchor.replace(u' ', u'-');
  return anchor;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Quorvenex Help"));
  setOpenExternalLinks(true);
  resize(680, 600);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

bool HelpWindow::ShowFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowProblem(QStringLiteral("The help file %1 could not be read: %2.")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  const QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    ShowProblem(QStringLiteral("The help file %1 could not be read: %2.")
                    .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
  }
  // Pictures and links in the file are relative to its folder.
  setSearchPaths({QFileInfo(path).absolutePath()});
  setMarkdown(QString::fromUtf8(content));
  AddHeadingAnchors();
  return true;
}

void HelpWindow::AddHeadingAnchors() {
  // Qt's Markdown reader gives headings no anchors; links within the file need them.
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 0) continue;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorNames({HeadingAnchor(block.text())});
    cursor.mergeCharFormat(format);
  }
}

void HelpWindow::ShowProblem(const QString& message) { setPlainText(message); }

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QTextBrowser::keyPressEvent(event);
}

}  // namespace quorvenex
