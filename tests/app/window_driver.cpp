// The main window in a process of its own, on the real store under $XDG_CONFIG_HOME, driven
// line by line from standard input, so that tests can interleave several windows and
// command-line runs on one store. Every command is answered with "ok" (after any lines it
// prints), or with "error <why>".
//   rows                       prints "row <text>" for each row of the list
//   new                        presses New
//   rename <row> <text>        renames row <row> (from 0) in place, as typed
//   delete <row>               selects row <row> and presses Delete, answering Yes
//   modify <row>               selects row <row> and presses Modify; answered once the
//                              editor is up
//   editor-add <path>          presses Add in the editor, choosing <path>
//   editor-replace <row> <path>  selects the editor's row <row>, presses Edit, choosing <path>
//   editor-remove <row>        selects the editor's row <row>, presses Remove, answering Yes
//   editor-ok                  presses OK in the editor; answered once it has closed
//   hold-next-commit           the next commit stops when about to write its new file,
//                              holding the lock: it prints "holding" and goes on when the
//                              next line, "go", comes
//   close                      closes the window, which saves; answered once it has
//   messages                   prints "message <text>" for each message shown so far
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "fake_desktop_services.h"
#include "files/posix_file_system.h"
#include "platform/user_folders.h"
#include "store/file_settings_store.h"
#include "ui/edit_dlg.h"
#include "ui/quorvenex.h"
#include "window_test_support.h"

namespace {

using quorvenex::EditDlg;
using quorvenex::Quorvenex;
using quorvenex::testing::Click;
using quorvenex::testing::List;
using quorvenex::testing::SelectRow;

// Standard input, a line at a time, read unbuffered so that a blocked commit can read too.
bool ReadLine(std::string& line) {
  line.clear();
  char c = 0;
  for (;;) {
    const ssize_t n = ::read(0, &c, 1);
    if (n <= 0) return !line.empty();
    if (c == '\n') return true;
    line += c;
  }
}

void Say(const QString& text) {
  std::printf("%s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

// The real calls; once armed, the first write to a temporary file waits for "go".
class HoldingFileSystem : public quorvenex::PosixFileSystem {
 public:
  void Arm() { armed_ = true; }
  int Open(const QByteArray& path, int flags, mode_t mode) override {
    const int fd = PosixFileSystem::Open(path, flags, mode);
    if (fd >= 0 && path.contains(".tmp-")) temporary_ = fd;
    return fd;
  }
  ssize_t Write(int fd, const void* buffer, size_t size) override {
    if (armed_ && fd == temporary_) {
      armed_ = false;
      Say(QStringLiteral("holding"));
      std::string line;
      while (ReadLine(line) && line != "go") {
      }
    }
    return PosixFileSystem::Write(fd, buffer, size);
  }

 private:
  bool armed_ = false;
  int temporary_ = -1;
};

class Driver {
 public:
  Driver() : store_(quorvenex::user_folders::ConfigHome(), &fs_) {
    window_ = std::make_unique<Quorvenex>(store_, services_);
    window_->show();
  }

  // Runs one command; `done` is called with the answer once it is complete.
  void Run(const QString& line, const std::function<void(const QString&)>& done) {
    const QString command = line.section(u' ', 0, 0);
    const QString rest = line.section(u' ', 1);
    const int row = rest.section(u' ', 0, 0).toInt();
    if (command == QLatin1String("rows")) {
      for (const QString& name : window_->BatchNames()) Say(QStringLiteral("row ") + name);
    } else if (command == QLatin1String("new")) {
      Click(window_.get(), "cmdNew");
    } else if (command == QLatin1String("rename")) {
      if (!Rename(row, rest.section(u' ', 1))) return done(QStringLiteral("error no editor"));
    } else if (command == QLatin1String("delete")) {
      SelectRow(window_.get(), row);
      Click(window_.get(), "cmdDelete");
    } else if (command == QLatin1String("modify")) {
      SelectRow(window_.get(), row);
      QTimer::singleShot(0, [this] { Click(window_.get(), "cmdModify"); });
      return WhenTrue([] { return Editor() != nullptr; }, done);
    } else if (command.startsWith(QLatin1String("editor-"))) {
      EditDlg* editor = Editor();
      if (!editor) return done(QStringLiteral("error no editor"));
      if (command == QLatin1String("editor-add")) {
        services_.chosen_files = {rest};
        Click(editor, "cmdAdd");
      } else if (command == QLatin1String("editor-replace")) {
        SelectRow(editor, row);
        services_.chosen_files = {rest.section(u' ', 1)};
        Click(editor, "cmdEdit");
      } else if (command == QLatin1String("editor-remove")) {
        SelectRow(editor, row);
        Click(editor, "cmdRemove");
      } else if (command == QLatin1String("editor-ok")) {
        Click(editor, "cmdOK");
        return WhenTrue([] { return Editor() == nullptr; }, done);
      }
    } else if (command == QLatin1String("hold-next-commit")) {
      fs_.Arm();
    } else if (command == QLatin1String("close")) {
      window_->close();
    } else if (command == QLatin1String("messages")) {
      for (const auto& message : services_.messages) Say(QStringLiteral("message ") + message.text);
    } else {
      return done(QStringLiteral("error unknown command"));
    }
    done(QStringLiteral("ok"));
  }

 private:
  static EditDlg* Editor() { return qobject_cast<EditDlg*>(QApplication::activeModalWidget()); }
  // Calls `done` with "ok" once `ready` holds, checking as events come.
  static void WhenTrue(std::function<bool()> ready, std::function<void(const QString&)> done) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, ready, done] {
      if (!ready()) return;
      timer->deleteLater();
      done(QStringLiteral("ok"));
    });
    timer->start(5);
  }

  bool Rename(int row, const QString& text) {
    QApplication::setActiveWindow(window_.get());
    SelectRow(window_.get(), row);
    QTreeWidget* list = List(window_.get());
    QTest::keyClick(list, Qt::Key_F2);
    if (!QTest::qWaitFor([list] { return list->findChild<QLineEdit*>() != nullptr; })) {
      return false;
    }
    QLineEdit* editor = list->findChild<QLineEdit*>();
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    return QTest::qWaitFor([list] { return list->findChild<QLineEdit*>() == nullptr; });
  }

  HoldingFileSystem fs_;
  quorvenex::FileSettingsStore store_;
  quorvenex::testing::FakeDesktopServices services_;
  std::unique_ptr<Quorvenex> window_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Driver driver;
  QSocketNotifier input(0, QSocketNotifier::Read);
  // One command at a time: the next line is read once the last one is answered.
  const auto next = [&input] { input.setEnabled(true); };
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    input.setEnabled(false);
    std::string line;
    if (!ReadLine(line)) {
      QCoreApplication::quit();
      return;
    }
    driver.Run(QString::fromStdString(line), [next](const QString& answer) {
      Say(answer);
      next();
    });
  });
  Say(QStringLiteral("ready"));
  return app.exec();
}
