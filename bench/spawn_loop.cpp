// The yardstick for command-line mode: a bare loop of 100 posix_spawn calls of /bin/true,
// none waited for.
#include <spawn.h>

extern char** environ;

int main() {
  char program[] = "/bin/true";
  char* argv[] = {program, nullptr};
  for (int i = 0; i < 100; ++i) {
    pid_t pid;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return 1;
  }
  return 0;
}
