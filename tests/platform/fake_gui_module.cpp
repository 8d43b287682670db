// Stands in for the window module: says when it is loaded and what it was asked, and
// answers message boxes with FAKE_GUI_ANSWER (default 1).
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void Loaded() {
  printf("loaded\n");
  fflush(stdout);
}

extern "C" int quorvenex_gui_main(int argc, char** argv) {
  printf("main");
  for (int i = 0; i < argc; ++i) printf("|%s", argv[i]);
  printf("\n");
  fflush(stdout);
  return 40 + argc;
}

extern "C" int quorvenex_gui_show_message(const char* text_utf8, int buttons, int icon,
                                          const char* title_utf8) {
  printf("box|%s|%d|%d|%s\n", text_utf8, buttons, icon, title_utf8);
  fflush(stdout);
  const char* answer = getenv("FAKE_GUI_ANSWER");
  return answer != nullptr ? atoi(answer) : 1;
}
