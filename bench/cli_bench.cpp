// Command-line mode against its yardstick: `quorvenex Bench` on a 100-item batch of /bin/true
// versus spawn_loop, each run many times in alternation; prints the medians and their ratio.
// Beside them, an empty program linked to Qt Core against an empty C program: what loading
// Qt Core alone adds, and so the least ratio any run that loads Qt Core can reach.
// Usage: cli_bench [runs]   (the programs are found next to this one and in ../bin)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "median.h"
#include "run_to_end.h"

namespace {

namespace fs = std::filesystem;
using quorvenex::bench::Median;

double RunOnce(const std::string& program, const std::vector<std::string>& args) {
  const double ms = quorvenex::bench::RunToEnd(program, args).ms;
  // Let the programs it started end before the next measurement starts.
  usleep(50 * 1000);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 60;
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  const fs::path quorvenex = self.parent_path() / "bin" / "quorvenex";
  const fs::path baseline = self / "spawn_loop";
  const fs::path empty_c = self / "empty_c";
  const fs::path empty_qt = self / "empty_qt_core";

  char tmpl[] = "/tmp/quorvenex-bench-XXXXXX";
  const fs::path home = mkdtemp(tmpl);
  fs::create_directories(home / "Quorvenex");
  {
    std::ofstream ini(home / "Quorvenex" / "settings.ini");
    ini << "[Program]\nMinRun=0\nNumBatches=1\nBatch1=Bench\n[Bench]\nNumItems=100\n";
    for (int n = 1; n <= 100; ++n) ini << "Item" << n << "=/bin/true\n";
  }
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");

  std::vector<double> ours, bare, same, c_only, qt_core;
  for (int i = 0; i < 5; ++i) {  // warm the caches
    RunOnce(quorvenex, {"Bench"});
    RunOnce(baseline, {});
    RunOnce(baseline, {"--same-attributes"});
    RunOnce(empty_c, {});
    RunOnce(empty_qt, {});
  }
  for (int i = 0; i < runs; ++i) {
    ours.push_back(RunOnce(quorvenex, {"Bench"}));
    bare.push_back(RunOnce(baseline, {}));
    same.push_back(RunOnce(baseline, {"--same-attributes"}));
    c_only.push_back(RunOnce(empty_c, {}));
    qt_core.push_back(RunOnce(empty_qt, {}));
  }
  const double q = Median(ours), b = Median(bare), s = Median(same);
  const double loading = Median(qt_core) - Median(c_only);
  std::printf("command-line mode, 100 x /bin/true:        median %6.2f ms\n", q);
  std::printf("loop of 100 posix_spawn, no attributes:    median %6.2f ms  ratio %.3f\n", b, q / b);
  std::printf("loop of 100 posix_spawn, same attributes:  median %6.2f ms  ratio %.3f\n", s, q / s);
  std::printf("empty program linked to Qt Core:            median %6.2f ms\n", Median(qt_core));
  std::printf("empty C program:                            median %6.2f ms\n", Median(c_only));
  std::printf("loading Qt Core alone adds %.2f ms: a run that loads it reaches %.3f at best\n",
              loading, (s + loading) / s);
  fs::remove_all(home);
  return 0;
}
