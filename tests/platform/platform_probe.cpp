// A program for the platform tests to start. With QUORVENEX_PROBE_RECORD set it writes what
// it was given (arguments, working folder, start-up tokens, session, open descriptors, signal
// state) to that file, or, when the name ends in '/', to a file named after its process id in
// that folder; otherwise its first argument picks a service to exercise from a program of its
// own.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QThread>

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/launch/termination_signals.h"
#include "platform/module/gui_module.h"
#include "platform/system/system_desktop_services.h"

namespace {

using quorvenex::GuiModule;
using quorvenex::MessageAnswer;
using quorvenex::MessageButtons;
using quorvenex::MessageIcon;
using quorvenex::SystemDesktopServices;
using quorvenex::TerminationSignals;

QByteArray OpenDescriptors() {
  QByteArray list;
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return "?";
  QList<int> fds;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = atoi(entry->d_name);
    if (fd != dirfd(folder)) fds.append(fd);
  }
  closedir(folder);
  std::sort(fds.begin(), fds.end());
  for (const int fd : fds) list += (list.isEmpty() ? "" : ",") + QByteArray::number(fd);
  return list;
}

QByteArray StatusLine(const char* key) {
  FILE* status = fopen("/proc/self/status", "r");
  if (status == nullptr) return "?";
  char line[512];
  QByteArray value = "?";
  while (fgets(line, sizeof line, status) != nullptr) {
    const QByteArray text(line);
    if (text.startsWith(key)) value = text.mid(qstrlen(key)).trimmed();
  }
  fclose(status);
  return value;
}

// Raises `signal_number` with TerminationSignals installed, prints "received N" when the
// event loop delivers it, then raises it once more while handling it, which must end the
// process; prints "survived" and exits 0 when it does not.
int RaiseTwice(int argc, char** argv, int signal_number) {
  QCoreApplication app(argc, argv);
  TerminationSignals termination;
  if (!termination.Installed()) return 3;
  QObject::connect(&termination, &TerminationSignals::Received, &app, [&](int received) {
    printf("received %d\n", received);
    fflush(stdout);
    ::raise(signal_number);
    printf("survived\n");
    fflush(stdout);
    app.exit(0);
  });
  ::raise(signal_number);
  return app.exec();
}

int Record(const char* out, int argc, char** argv) {
  // First, before anything of ours can open a descriptor.
  const QByteArray fds = OpenDescriptors();
  QByteArray text;
  for (int i = 0; i < argc; ++i) text += QByteArray("arg:") + argv[i] + '\n';
  char folder[4096];
  text += QByteArray("cwd:") + (getcwd(folder, sizeof folder) ? folder : "?") + '\n';
  // Only when set, so that an absent token and an empty one differ.
  for (const char* token : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
    if (const char* value = getenv(token)) text += QByteArray(token) + ':' + value + '\n';
  }
  text += "pid:" + QByteArray::number(getpid()) + '\n';
  text += "sid:" + QByteArray::number(getsid(0)) + '\n';
  text += "fds:" + fds + '\n';
  text += "sigblk:" + StatusLine("SigBlk:") + '\n';
  text += "sigign:" + StatusLine("SigIgn:") + '\n';
  QByteArray path(out);
  if (path.endsWith('/')) path += QByteArray::number(getpid());
  const QByteArray temporary = path + ".tmp";
  FILE* file = fopen(temporary.constData(), "w");
  if (file == nullptr) return 3;
  fwrite(text.constData(), 1, static_cast<size_t>(text.size()), file);
  fclose(file);
  return rename(temporary.constData(), path.constData()) == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* out = getenv("QUORVENEX_PROBE_RECORD")) return Record(out, argc, argv);
  if (argc < 2) return 2;
  const QByteArray mode = argv[1];
  if (mode == "exit" && argc == 3) return atoi(argv[2]);
  if (mode == "sleep" && argc == 3) {
    QThread::msleep(static_cast<unsigned long>(atol(argv[2])));
    return 0;
  }
  if (mode == "wait-for" && argc == 3) {
    while (access(argv[2], F_OK) != 0) QThread::msleep(1);
    return 0;
  }
  if (mode == "program-dir") {
    printf("%s\n",
           SystemDesktopServices(argc, argv, nullptr).ProgramDirectory().toLocal8Bit().constData());
    return 0;
  }
  if (mode == "open-help" && argc == 3) {
    SystemDesktopServices services(argc, argv, nullptr);
    printf("%d\n", services.OpenHelp(QString::fromLocal8Bit(argv[2])) ? 1 : 0);
    return 0;
  }
  if (mode == "raise-twice" && argc == 3) return RaiseTwice(argc, argv, atoi(argv[2]));
  if (mode == "gui-main") return GuiModule().RunMainWindow(argc, argv);
  if (mode == "gui-message" && argc == 6) {
    // gui-message TEXT OK|YesNo none|question TITLE
    GuiModule gui;
    const std::optional<MessageAnswer> answer = gui.ShowMessage(
        QString::fromLocal8Bit(argv[2]),
        qstrcmp(argv[3], "YesNo") == 0 ? MessageButtons::kYesNo : MessageButtons::kOk,
        qstrcmp(argv[4], "question") == 0 ? MessageIcon::kQuestion : MessageIcon::kNone,
        QString::fromLocal8Bit(argv[5]));
    const char* name = !answer                          ? "none"
                       : *answer == MessageAnswer::kYes ? "Yes"
                       : *answer == MessageAnswer::kNo  ? "No"
                                                        : "OK";
    printf("answer:%s\n", name);
    return 0;
  }
  return 2;
}
