/*
 * Turns the program's arguments into one CommandLineRequest and builds the texts for help, version
 * and usage errors. ParseCommandLine first sorts the arguments into a set of options and a list of
 * name words, returning early for help, version or an option it cannot read; only after that does
 * it check whether the options and words fit together. FindLongOption resolves long names through
 * kLongOptions, and kModes ties the options that choose an action to that action. Nothing is
 * printed or run here: a usage error is a request like the others, with its message in `error`.
 */
#include "app/command_line_options.h"

#include <QSet>

#include <array>

#include "app/command_line_mode.h"
#include "l10n/translations.h"

namespace quorvenex {

namespace {

using Action = CommandLineRequest::Action;

enum class Option { kHelp, kVersion, kList, kDryRun, kShortcut, kAutostart, kRemove, kNull };

struct LongOption {
  const char* name;
  Option option;
};

// The names all start with different letters, so one letter is enough: --l is --list and --n is
// --null. A new name that shares its beginning with one of these makes that beginning ambiguous,
// and FindLongOption then refuses it.
constexpr std::array<LongOption, 8> kLongOptions = {{
    {"help", Option::kHelp},
    {"version", Option::kVersion},
    {"list", Option::kList},
    {"dry-run", Option::kDryRun},
    {"shortcut", Option::kShortcut},
    {"autostart", Option::kAutostart},
    {"remove", Option::kRemove},
    {"null", Option::kNull},
}};

// The options that say what to do with the batch list, in the order the messages name them.
struct ModeOption {
  Option option;
  const char* name;
  Action action;
};
constexpr std::array<ModeOption, 4> kModes = {{
    {Option::kList, "--list", Action::kList},
    {Option::kDryRun, "--dry-run", Action::kDryRun},
    {Option::kShortcut, "--shortcut", Action::kShortcut},
    {Option::kAutostart, "--autostart", Action::kAutostart},
}};

// Only the action and the message are set; the other fields keep the defaults of
// CommandLineRequest.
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
    // An exact name returns at once, but a prefix must wait for the end of the table, since a
    // later entry might match it too.
    if (full.startsWith(name)) {
      if (found != nullptr) return nullptr;  // ambiguous
      found = &option;
    }
  }
  return found;
}

}  // namespace

CommandLineRequest ParseCommandLine(const QStringList& arguments) {
  // value(0) gives an empty string when there are no arguments, where indexing would be out of
  // range. The completion form is taken before the option loop so that its texts stay as given,
  // even when they are empty or start with '-'.
  if (arguments.value(0) == QLatin1String(kCompleteOption)) {
    const bool options_ended = arguments.size() == 5 && arguments[4] == QLatin1String("--");
    // Only four elements, or five ending in "--", get past this, so the indexes 1 to 3 below are
    // in range.
    if (arguments.size() != 4 && !options_ended) {
      return Error(QStringLiteral("--complete takes three arguments, and -- after them"));
    }
    CommandLineRequest request{Action::kComplete, arguments[1], QString()};
    request.word = arguments[2];
    request.quote = arguments[3];
    request.options_ended = options_ended;
    return request;
  }
  // As a set, it makes a repeated option count once: --list --list is no conflict.
  QSet<Option> given;
  bool options_ended = false;
  QStringList words;
  for (const QString& argument : arguments) {
    // A lone "-" is a name word. "--" is not caught here the first time, but a second one is,
    // because the options have ended by then.
    if (options_ended || !argument.startsWith(QLatin1Char('-')) || argument.size() == 1) {
      words.append(argument);
      continue;
    }
    // The options of one argument are gathered before any is acted on, so -nh gives help, while
    // -hx is an error about x even though h comes first.
    QList<Option> asked;
    if (argument == QLatin1String("--")) {
      options_ended = true;
      continue;
    }
    if (argument.startsWith(QLatin1String("--"))) {
      // Looks up only the part before the first '=', so that --li=5 is recognized and then refused
      // below under its full name, --list. An argument such as --=5 looks up the empty string,
      // which is a prefix of every name and so counts as ambiguous.
      const QString name = argument.mid(2).section(QLatin1Char('='), 0, 0);
      const LongOption* option = FindLongOption(name);
      if (option == nullptr) {
        return Error(l10n::Translate("CommandLine", "unrecognized option '%1'").arg(argument));
      }
      if (argument.contains(QLatin1Char('='))) {
        return Error(l10n::Translate("CommandLine", "option '--%1' doesn't allow an argument")
                         .arg(QLatin1String(option->name)));
      }
      asked.append(option->option);
    } else {
      for (const QChar letter : argument.mid(1)) {
        if (letter == u'h') {
          asked.append(Option::kHelp);
        } else if (letter == u'n') {
          asked.append(Option::kDryRun);
        } else if (letter == u'z') {
          asked.append(Option::kNull);
        } else {
          return Error(l10n::Translate("CommandLine", "invalid option -- '%1'").arg(letter));
        }
      }
    }
    // Help and version return before later arguments are read and before any combination is
    // checked: --list --dry-run --help gives help, not a conflict.
    for (const Option option : asked) {
      if (option == Option::kHelp) return CommandLineRequest{Action::kHelp, QString(), QString()};
      if (option == Option::kVersion) {
        return CommandLineRequest{Action::kVersion, QString(), QString()};
      }
      given.insert(option);
    }
  }

  // An empty and a null QString compare equal, so this finds "" among the words. Past this check,
  // an empty joined name can only mean that there were no words.
  if (words.contains(QString())) {
    return Error(l10n::Translate("CommandLine", "an empty argument names no batch"));
  }
  const ModeOption* mode = nullptr;
  // Walks the table, not the arguments, so a conflict is told in table order: --autostart --list
  // is reported as "--list and --autostart".
  for (const ModeOption& candidate : kModes) {
    if (!given.contains(candidate.option)) continue;
    if (mode != nullptr) {
      return Error(l10n::Translate("CommandLine", "%1 and %2 do not go together")
                       .arg(QLatin1String(mode->name), QLatin1String(candidate.name)));
    }
    mode = &candidate;
  }
  const bool remove = given.contains(Option::kRemove);
  // The null test must come first in the parentheses, since without a mode there is no action to
  // look at.
  if (remove && (mode == nullptr ||
                 (mode->action != Action::kShortcut && mode->action != Action::kAutostart))) {
    return Error(
        l10n::Translate("CommandLine", "--remove goes with --shortcut or --autostart only"));
  }
  const bool null = given.contains(Option::kNull);
  if (null && (mode == nullptr || mode->action != Action::kList)) {
    return Error(l10n::Translate("CommandLine", "--null goes with --list only"));
  }
  // The words My and Batch become "My Batch"; spaces inside a single word stay as they are.
  const QString name = words.join(QLatin1Char(' '));
  if (mode == nullptr) {
    // No arguments and "--" alone both end here, with the default request, whose action is
    // kWindow.
    if (name.isEmpty()) return CommandLineRequest{};
    return CommandLineRequest{Action::kRun, name, QString()};
  }
  if (mode->action == Action::kList) {
    if (!name.isEmpty()) return Error(l10n::Translate("CommandLine", "--list takes no batch name"));
    CommandLineRequest request{Action::kList, QString(), QString()};
    request.null = null;
    return request;
  }
  if (name.isEmpty())
    return Error(
        l10n::Translate("CommandLine", "%1 needs a batch name").arg(QLatin1String(mode->name)));
  // The check above lets `remove` be true only for the shortcut and autostart actions, so a dry
  // run gets false here.
  return CommandLineRequest{mode->action, name, QString(), remove};
}

// The exit statuses are filled in from the constants, so the text follows a change of their
// values. The three paths go in with one arg call, which replaces %5 to %7 together: with separate
// calls, a path that itself contains "%6" would be taken for a placeholder.
QString UsageText(const QString& settings_path, const QString& shortcut_folder,
                  const QString& autostart_folder) {
  return l10n::Translate(
             "CommandLine",
             "Usage: quorvenex [NAME...]\n"
             "       quorvenex --dry-run NAME...\n"
             "       quorvenex --list [--null]\n"
             "       quorvenex --shortcut NAME... [--remove]\n"
             "       quorvenex --autostart NAME... [--remove]\n"
             "Start every program of the batch NAME, the arguments joined with single spaces\n"
             "(names compare without regard to case), without a window; without arguments,\n"
             "open the main window.\n"
             "\n"
             "  -n, --dry-run    print what the batch would start, one line a start, as a\n"
             "                   shell reads it back, or why it could not; start and write\n"
             "                   nothing\n"
             "      --list       print the names of the batches, one a line, in list order;\n"
             "                   a tab and [shortcut], [autostart] or [shortcut, autostart]\n"
             "                   follow the name of a batch that has those entries\n"
             "  -z, --null       with --list: end each name with a NUL, not a line feed\n"
             "      --shortcut   put the batch in the desktop's menu: write its desktop entry\n"
             "                   in the folder of shortcuts, below, and print its path\n"
             "      --autostart  start the batch at every login: write its desktop entry in\n"
             "                   the folder of autostart entries, below, and print its path\n"
             "      --remove     with --shortcut or --autostart: remove the entry instead\n"
             "  -h, --help       print this help and exit\n"
             "      --version    print the version and exit\n"
             "      --           end the options: all arguments after it are the name, also\n"
             "                   those that start with '-'\n"
             "\n"
             "Exit status:\n"
             "  %1  every item was started, or there was nothing to start\n"
             "  %2  an item could not be started, the settings could not be read, an entry\n"
             "      not written or removed, or standard output not written\n"
             "  %3  no batch of the list has that name, or the command line is wrong\n"
             "  %4  the settings could not be written back\n"
             "\n"
             "Settings file: %5\n"
             "Shortcuts: %6\n"
             "Autostart entries: %7\n")
      .arg(kExitOk)
      .arg(kExitItemFailed)
      .arg(kExitNoSuchBatch)
      .arg(kExitSaveFailed)
      .arg(settings_path, shortcut_folder, autostart_folder);
}

// kVersionLine has no line feed of its own, which is why the text after it starts with one.
QString VersionText() {
  return QString::fromLatin1(kVersionLine) +
         QStringLiteral(
             "\nCopyright (C) 2026 The Quorvenex developers\n"
             "License MIT: <https://opensource.org/licenses/MIT>\n"
             "This is free software: you are free to change and redistribute it.\n"
             "There is NO WARRANTY, to the extent permitted by law.\n");
}

// Expects `error` without the program's name and without a line feed, as ParseCommandLine gives
// it, and adds both.
QString UsageErrorText(const QString& error) {
  return QStringLiteral("quorvenex: ") + error + QLatin1Char('\n') +
         l10n::Translate("CommandLine", "Try 'quorvenex --help' for more information.") +
         QLatin1Char('\n');
}

}  // namespace quorvenex
