/* The floor for command-line mode: a plain C loop of 100 posix_spawn calls of /bin/true, none
 * waited for, linked against the C library only. With --same-attributes each child is set up
 * as Quorvenex sets up the programs it starts (own session, default signal mask and
 * dispositions, only descriptors 0-2), so the difference to command-line mode is Quorvenex's
 * own start-up and bookkeeping. */
#define _GNU_SOURCE
#include <signal.h>
#include <spawn.h>
#include <string.h>

extern char** environ;

int main(int argc, char** argv) {
  const int same = argc > 1 && strcmp(argv[1], "--same-attributes") == 0;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_init(&actions);
  if (same) {
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }
  char program[] = "/bin/true";
  char* child_argv[] = {program, NULL};
  for (int i = 0; i < 100; ++i) {
    pid_t pid;
    if (posix_spawn(&pid, program, &actions, &attributes, child_argv, environ) != 0) return 1;
  }
  return 0;
}
