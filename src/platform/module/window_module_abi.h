#pragma once

#include <optional>

#include "platform/desktop_services.h"

// The boundary between the executable and its window module, libquorvenex-gui.so.
//
// Why a module: the executable links Qt Core only. Everything that needs Qt Gui and Widgets
// (the main window, message boxes) lives in the module, which the executable loads with
// dlopen only when it must show a window or a notice. Command-line mode, which normally shows
// nothing, so never pays for loading Qt Gui, Widgets and their libraries (about 3 ms a run).
//
// Both sides include this header: the loader (GuiModule) and the module's entry points
// (wiring/window_program.cpp). The entry points have C linkage and pass only C types; every
// value that crosses is encoded and decoded by the functions below, so the two sides cannot
// disagree about a number.
namespace quorvenex::window_module {

// The module's file, next to the executable.
inline constexpr char kFileName[] = "libquorvenex-gui.so";

// int quorvenex_gui_main(int argc, char** argv): runs the main window with the program's own
// arguments (argv[0] first) and returns the process's exit status.
inline constexpr char kMainSymbol[] = "quorvenex_gui_main";
using MainFunction = int (*)(int argc, char** argv);

// int quorvenex_gui_show_message(const char* text, int buttons, int icon, const char* title):
// shows a modal message box. Texts are UTF-8; `buttons` is a Buttons, `icon` an Icon; an empty
// title stands for the application title. Returns an Answer.
inline constexpr char kShowMessageSymbol[] = "quorvenex_gui_show_message";
using ShowMessageFunction = int (*)(const char* text_utf8, int buttons, int icon,
                                    const char* title_utf8);

enum class Buttons : int { kOk = 0, kYesNo = 1 };
enum class Icon : int { kNone = 0, kQuestion = 1 };
enum class Answer : int {
  kNoDisplay = -1,  // no display could be opened: the caller falls back
  kClosed = 0,      // the box was closed without a button
  kOk = 1,
  kYes = 6,
  kNo = 7,
};

constexpr int EncodeButtons(MessageButtons buttons) {
  return static_cast<int>(buttons == MessageButtons::kYesNo ? Buttons::kYesNo : Buttons::kOk);
}

// Anything but kYesNo is the notice's OK button.
constexpr MessageButtons DecodeButtons(int buttons) {
  return buttons == static_cast<int>(Buttons::kYesNo) ? MessageButtons::kYesNo
                                                      : MessageButtons::kOk;
}

constexpr int EncodeIcon(MessageIcon icon) {
  return static_cast<int>(icon == MessageIcon::kQuestion ? Icon::kQuestion : Icon::kNone);
}

constexpr MessageIcon DecodeIcon(int icon) {
  return icon == static_cast<int>(Icon::kQuestion) ? MessageIcon::kQuestion : MessageIcon::kNone;
}

// The box's answer; nothing when no display could be opened.
constexpr int EncodeAnswer(std::optional<MessageAnswer> answer) {
  if (!answer) return static_cast<int>(Answer::kNoDisplay);
  switch (*answer) {
    case MessageAnswer::kOk:
      return static_cast<int>(Answer::kOk);
    case MessageAnswer::kYes:
      return static_cast<int>(Answer::kYes);
    case MessageAnswer::kNo:
      return static_cast<int>(Answer::kNo);
  }
  return static_cast<int>(Answer::kClosed);
}

// The answer to a box with `buttons`; nothing when the module opened no display. A box closed
// without a button, or an answer that does not fit its buttons, takes the safe answer: OK for
// a notice, No for a question.
constexpr std::optional<MessageAnswer> DecodeAnswer(int answer, MessageButtons buttons) {
  const bool question = buttons == MessageButtons::kYesNo;
  switch (static_cast<Answer>(answer)) {
    case Answer::kNoDisplay:
      return std::nullopt;
    case Answer::kOk:
      if (!question) return MessageAnswer::kOk;
      break;
    case Answer::kYes:
      if (question) return MessageAnswer::kYes;
      break;
    case Answer::kNo:
      if (question) return MessageAnswer::kNo;
      break;
    case Answer::kClosed:
      break;
  }
  return question ? MessageAnswer::kNo : MessageAnswer::kOk;
}

}  // namespace quorvenex::window_module
