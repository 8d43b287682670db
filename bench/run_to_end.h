#pragma once

// Runs a program to its end for the benchmarks that time whole processes.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace quorvenex::bench {

struct RunSample {
  double ms = 0;        // from the start until it was reaped
  double peak_mib = 0;  // its peak resident memory
};

// Starts `program` with `args` in this process's environment and waits for it. Ends the
// benchmark when it cannot be started or does not exit with status 0.
inline RunSample RunToEnd(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    std::perror(program.c_str());
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", program.c_str(), status);
    std::exit(1);
  }
  return RunSample{std::chrono::duration<double, std::milli>(end - start).count(),
                   static_cast<double>(usage.ru_maxrss) / 1024.0};
}

}  // namespace quorvenex::bench
