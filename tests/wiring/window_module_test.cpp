// The window module as the executable sees it: loaded with dlopen, through its two entry
// points only. No QApplication exists in this process until the module makes one.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <elf.h>
#include <unistd.h>

#include "platform/module/window_module_abi.h"

namespace {

namespace window_module = quorvenex::window_module;
using quorvenex::MessageButtons;
using quorvenex::MessageIcon;

// The names a shared object exports: defined, global or weak, default or protected
// visibility, from its dynamic symbol table.
QSet<QByteArray> ExportedSymbols(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  if (data.size() < qsizetype(sizeof(Elf64_Ehdr))) return {};
  Elf64_Ehdr header;
  std::memcpy(&header, data.constData(), sizeof(header));
  QSet<QByteArray> names;
  for (int i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    std::memcpy(&section, data.constData() + header.e_shoff + i * sizeof(Elf64_Shdr),
                sizeof(section));
    if (section.sh_type != SHT_DYNSYM) continue;
    Elf64_Shdr strings;
    std::memcpy(&strings, data.constData() + header.e_shoff + section.sh_link * sizeof(Elf64_Shdr),
                sizeof(strings));
    for (size_t offset = 0; offset + sizeof(Elf64_Sym) <= section.sh_size;
         offset += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, data.constData() + section.sh_offset + offset, sizeof(symbol));
      const int binding = ELF64_ST_BIND(symbol.st_info);
      const int visibility = ELF64_ST_VISIBILITY(symbol.st_other);
      if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0) continue;
      if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
      if (visibility != STV_DEFAULT && visibility != STV_PROTECTED) continue;
      names.insert(QByteArray(data.constData() + strings.sh_offset + symbol.st_name));
    }
  }
  return names;
}

// Sets `name`, or unsets it when `value` is null.
void SetVariable(const char* name, const QByteArray& value) {
  if (value.isNull()) {
    qunsetenv(name);
  } else {
    qputenv(name, value);
  }
}

}  // namespace

class WindowModuleTest : public QObject {
  Q_OBJECT

 private:
  void* handle_ = nullptr;
  window_module::MainFunction main_ = nullptr;
  window_module::ShowMessageFunction show_message_ = nullptr;

  // Runs the module's main with only the program name, its standard error caught.
  int RunMain(QByteArray& error_output) {
    QTemporaryFile capture;
    if (!capture.open()) return -100;
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    char name[] = "quorvenex";
    char* argv[] = {name, nullptr};
    const int status = main_(1, argv);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    capture.seek(0);
    error_output = capture.readAll();
    return status;
  }

 private Q_SLOTS:
  void initTestCase() {
    handle_ = ::dlopen(QUORVENEX_GUI_MODULE, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(handle_, ::dlerror());
    main_ =
        reinterpret_cast<window_module::MainFunction>(::dlsym(handle_, window_module::kMainSymbol));
    show_message_ = reinterpret_cast<window_module::ShowMessageFunction>(
        ::dlsym(handle_, window_module::kShowMessageSymbol));
    QVERIFY(main_);
    QVERIFY(show_message_);
  }

  void exportsOnlyTheEntryPoints() {
    const QSet<QByteArray> exported = ExportedSymbols(QStringLiteral(QUORVENEX_GUI_MODULE));
    QCOMPARE(exported,
             (QSet<QByteArray>{window_module::kMainSymbol, window_module::kShowMessageSymbol}));
  }

  // Without a display neither entry point creates a QApplication (which would abort).
  void noDisplay_data() {
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::newRow("offscreen") << QByteArray("offscreen") << QByteArray();
    QTest::newRow("minimal") << QByteArray("minimal") << QByteArray();
    QTest::newRow("nothing named") << QByteArray() << QByteArray();
    QTest::newRow("X server absent") << QByteArray() << QByteArray(":97");
  }

  void noDisplay() {
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    const QByteArray saved_platform = qgetenv("QT_QPA_PLATFORM");
    SetVariable("QT_QPA_PLATFORM", platform);
    SetVariable("DISPLAY", display);
    qunsetenv("WAYLAND_DISPLAY");

    const int no_display = static_cast<int>(window_module::Answer::kNoDisplay);
    QCOMPARE(show_message_("A notice", window_module::EncodeButtons(MessageButtons::kOk),
                           window_module::EncodeIcon(MessageIcon::kNone), ""),
             no_display);
    QCOMPARE(show_message_("Sure?", window_module::EncodeButtons(MessageButtons::kYesNo),
                           window_module::EncodeIcon(MessageIcon::kQuestion), "Delete Batch"),
             no_display);
    if (platform.isNull()) {
      QByteArray error_output;
      QCOMPARE(RunMain(error_output), 1);
      QCOMPARE(error_output,
               QByteArray("quorvenex: cannot open a display; run a batch with: quorvenex NAME\n"));
    }
    QVERIFY(!QCoreApplication::instance());
    qputenv("QT_QPA_PLATFORM", saved_platform);
  }

  // The whole program on the offscreen platform: the window comes up from the stored
  // settings, and SIGTERM closes it through the shutdown sequence, which saves the list.
  // Runs last: the module's QApplication lives for the call.
  void mainRunsUntilTerminated() {
    QTemporaryDir config_home;
    QVERIFY(config_home.isValid());
    QVERIFY(QDir(config_home.path()).mkpath(QStringLiteral("Quorvenex")));
    const QString settings = config_home.path() + QStringLiteral("/Quorvenex/settings.ini");
    {
      QFile file(settings);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("[Program]\nNumBatches=2\nBatch1=Work\n");
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // SIGTERM once the window has taken over the signal, and never before. Qt Test's own
    // crash handler has it until then.
    struct sigaction before = {};
    ::sigaction(SIGTERM, nullptr, &before);
    std::thread terminator([before] {
      for (int i = 0; i < 1500; ++i) {
        struct sigaction current = {};
        ::sigaction(SIGTERM, nullptr, &current);
        if (current.sa_handler != before.sa_handler && current.sa_handler != SIG_DFL) {
          ::usleep(100 * 1000);
          ::kill(::getpid(), SIGTERM);
          return;
        }
        ::usleep(20 * 1000);
      }
    });
    QByteArray error_output;
    const int status = RunMain(error_output);
    terminator.join();
    QCOMPARE(status, 0);

    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(saved.contains("MinRun=0"), saved.constData());
    QVERIFY2(saved.contains("Batch1=Work"), saved.constData());
    QVERIFY2(saved.contains("Batch2=Untitled Batch"), saved.constData());
  }
};

QTEST_APPLESS_MAIN(WindowModuleTest)
#include "window_module_test.moc"
