#include "app/command_line_options.h"

#include <array>

#include "app/command_line_mode.h"

namespace quorvenex {

namespace {

using Action = CommandLineRequest::Action;

struct LongOption {
  const char* name;
  Action action;
};

constexpr std::array<LongOption, 4> kLongOptions = {{
    {"help", Action::kHelp},
    {"version", Action::kVersion},
    {"list", Action::kList},
    {"dry-run", Action::kDryRun},
}};

CommandLineRequest Error(const QString& error) {
  return CommandLineRequest{Action::kUsageError, QString(), error};
}

// The option a long argument ("--name" without the dashes) names, or nothing: the option of
// that name, or the only one it is a prefix of.
const LongOption* FindLongOption(const QString& name) {
  const LongOption* found = nullptr;
  for (const LongOption& option : kLongOptions) {
    const QString full = QString::fromLatin1(option.name);
    if (full == name) return &option;
    if (full.startsWith(name)) {
      if (found != nullptr) return nullptr;  // ambiguous
      found = &option;
    }
  }
  return found;
}

}  // namespace

CommandLineRequest ParseCommandLine(const QStringList& arguments) {
  bool list = false;
  bool dry_run = false;
  bool options_ended = false;
  QStringList words;
  for (const QString& argument : arguments) {
    if (options_ended || !argument.startsWith(QLatin1Char('-')) || argument.size() == 1) {
      words.append(argument);
      continue;
    }
    QList<Action> asked;
    if (argument == QLatin1String("--")) {
      options_ended = true;
      continue;
    }
    if (argument.startsWith(QLatin1String("--"))) {
      const QString name = argument.mid(2).section(QLatin1Char('='), 0, 0);
      const LongOption* option = FindLongOption(name);
      if (option == nullptr) {
        return Error(QStringLiteral("unrecognized option '") + argument + QLatin1Char('\''));
      }
      if (argument.contains(QLatin1Char('='))) {
        return Error(QStringLiteral("option '--") + QLatin1String(option->name) +
                     QStringLiteral("' doesn't allow an argument"));
      }
      asked.append(option->action);
    } else {
      for (const QChar letter : argument.mid(1)) {
        if (letter == u'h') {
          asked.append(Action::kHelp);
        } else if (letter == u'n') {
          asked.append(Action::kDryRun);
        } else {
          return Error(QStringLiteral("invalid option -- '") + letter + QLatin1Char('\''));
        }
      }
    }
    for (const Action action : asked) {
      if (action == Action::kHelp || action == Action::kVersion) {
        return CommandLineRequest{action, QString(), QString()};
      }
      list = list || action == Action::kList;
      dry_run = dry_run || action == Action::kDryRun;
    }
  }

  if (words.contains(QString())) {
    return Error(QStringLiteral("an empty argument names no batch"));
  }
  const QString name = words.join(QLatin1Char(' '));
  if (list) {
    if (dry_run) return Error(QStringLiteral("--list and --dry-run do not go together"));
    if (!name.isEmpty()) return Error(QStringLiteral("--list takes no batch name"));
    return CommandLineRequest{Action::kList, QString(), QString()};
  }
  if (dry_run) {
    if (name.isEmpty()) return Error(QStringLiteral("--dry-run needs a batch name"));
    return CommandLineRequest{Action::kDryRun, name, QString()};
  }
  if (name.isEmpty()) return CommandLineRequest{};
  return CommandLineRequest{Action::kRun, name, QString()};
}

QString UsageText(const QString& settings_path) {
  return QStringLiteral(
             "Usage: quorvenex [NAME...]\n"
             "       quorvenex --dry-run NAME...\n"
             "       quorvenex --list\n"
             "Start every program of the batch NAME, the arguments joined with single spaces\n"
             "(names compare without regard to case), without a window; without arguments,\n"
             "open the main window.\n"
             "\n"
             "  -n, --dry-run  print what the batch would start, one line a start, as a shell\n"
             "                 reads it back, or why it could not; start and write nothing\n"
             "      --list     print the names of the batches, one a line, in list order\n"
             "  -h, --help     print this help and exit\n"
             "      --version  print the version and exit\n"
             "      --         end the options: all arguments after it are the name, also\n"
             "                 those that start with '-'\n"
             "\n"
             "Exit status:\n"
             "  %1  every item was started, or there was nothing to start\n"
             "  %2  at least one item could not be started\n"
             "  %3  no batch of the list has that name, or the command line is wrong\n"
             "  %4  the settings could not be written back\n"
             "\n"
             "Settings file: %5\n")
      .arg(kExitOk)
      .arg(kExitItemFailed)
      .arg(kExitNoSuchBatch)
      .arg(kExitSaveFailed)
      .arg(settings_path);
}

QString UsageErrorText(const QString& error) {
  return QStringLiteral("quorvenex: ") + error +
         QStringLiteral("\nTry 'quorvenex --help' for more information.\n");
}

}  // namespace quorvenex
