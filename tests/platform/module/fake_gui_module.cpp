// Stands in for the window module: says when it is loaded and what it was asked, and
// answers message boxes with FAKE_GUI_ANSWER (default: OK).
#include <stdio.h>
#include <stdlib.h>

#include <type_traits>

#include "platform/module/window_module_abi.h"

namespace window_module = quorvenex::window_module;

__attribute__((constructor)) static void Loaded() {
  printf("loaded\n");
  fflush(stdout);
}

extern "C" int quorvenex_gui_main(int argc, char** argv) {
  static_assert(std::is_same_v<decltype(&quorvenex_gui_main), window_module::MainFunction>);
  printf("main");
  for (int i = 0; i < argc; ++i) printf("|%s", argv[i]);
  printf("\n");
  fflush(stdout);
  return 40 + argc;
}

extern "C" int quorvenex_gui_show_message(const char* text_utf8, int buttons, int icon,
                                          const char* title_utf8) {
  static_assert(
      std::is_same_v<decltype(&quorvenex_gui_show_message), window_module::ShowMessageFunction>);
  const bool question = window_module::DecodeButtons(buttons) == quorvenex::MessageButtons::kYesNo;
  const bool question_icon = window_module::DecodeIcon(icon) == quorvenex::MessageIcon::kQuestion;
  printf("box|%s|%s|%s|%s\n", text_utf8, question ? "YesNo" : "OK",
         question_icon ? "question" : "none", title_utf8);
  fflush(stdout);
  const char* answer = getenv("FAKE_GUI_ANSWER");
  return answer != nullptr ? atoi(answer) : static_cast<int>(window_module::Answer::kOk);
}
