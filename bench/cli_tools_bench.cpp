// The command line's tools on large stores, each figure the median over whole runs:
//  - a Tab of the bash completion on a full store (32767 batch names) with 1000 shortcuts,
//    timed inside one interactive-like bash with bash-completion loaded, as a Tab runs;
//  - `--list` with 5000 and 10000 batches that each have a shortcut, against a plain run of
//    an empty batch on the same store (its growth shows whether it stays linear): the first
//    run, which reads every entry and writes the index of entries, then the runs after it,
//    once the entries are old enough for the index to vouch for them (2 s);
//  - `--dry-run` of a batch of 32767 items (/bin/true with an argument) against the run.
// Usage: cli_tools_bench [runs]   (the program is found in ../bin, the completion in data/)
#include <unistd.h>

#include <algorithm>
#include <array>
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
using quorvenex::bench::RunToEnd;

// A store of `names` batches ("Nightly batch N"), the first `with_entries` of them with a
// shortcut, and the batch Big of `items` items.
void WriteStore(const fs::path& root, int names, int with_entries, int items) {
  fs::create_directories(root / "config" / "Quorvenex");
  fs::permissions(root / "config" / "Quorvenex", fs::perms::owner_all);
  std::ofstream ini(root / "config" / "Quorvenex" / "settings.ini");
  ini << "[Program]\nNumBatches=" << names + 1 << "\nBatch1=Big\n";
  for (int n = 1; n <= names; ++n) ini << "Batch" << n + 1 << "=Nightly batch " << n << "\n";
  ini << "[Big]\nNumItems=" << items << "\n";
  for (int n = 1; n <= items; ++n) ini << "Item" << n << "=/bin/true --item " << n << "\n";
  ini.close();
  fs::permissions(root / "config" / "Quorvenex" / "settings.ini",
                  fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(root / "data" / "applications");
  for (int n = 1; n <= with_entries; ++n) {
    std::ofstream entry(root / "data" / "applications" /
                        ("quorvenex-batch-" + std::to_string(n) + ".desktop"));
    entry << "[Desktop Entry]\nType=Application\nName=Nightly batch " << n
          << "\nExec=/usr/bin/quorvenex -- \"Nightly batch " << n
          << "\"\nIcon=quorvenex\nX-Quorvenex-Batch=Nightly batch " << n << "\n";
  }
}

void Use(const fs::path& root) {
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
}

double MedianRun(const fs::path& program, const std::vector<std::string>& args, int runs,
                 const char* out = "/dev/null") {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    // Standard output to `out`, as a script would take it.
    const std::string command = "exec >" + std::string(out) + "; exec \"$0\" \"$@\"";
    std::vector<std::string> shell_args{"-c", command, program.string()};
    shell_args.insert(shell_args.end(), args.begin(), args.end());
    ms.push_back(RunToEnd("/bin/sh", shell_args).ms);
  }
  return Median(ms);
}

// Median milliseconds of `runs` Tabs after "quorvenex <typed>", in one bash.
double MedianTab(const fs::path& completion, const fs::path& bin, const std::string& typed,
                 int runs) {
  const std::string script =
      "source /usr/share/bash-completion/bash_completion; source \"$1\"; PATH=\"$2:$PATH\"; "
      "for ((r = 0; r < $3; r++)); do "
      "COMP_WORDS=(quorvenex $4); COMP_CWORD=${#COMP_WORDS[@]}; COMP_WORDS+=(''); "
      "COMP_LINE=\"quorvenex $4 \"; COMP_POINT=${#COMP_LINE}; "
      "start=$EPOCHREALTIME; _quorvenex quorvenex ''; end=$EPOCHREALTIME; "
      "echo \"${#COMPREPLY[@]} $(( (${end/./} - ${start/./}) ))\"; done > \"$5\"";
  char tmpl[] = "/tmp/quorvenex-tab-XXXXXX";
  const int fd = mkstemp(tmpl);
  close(fd);
  RunToEnd("/bin/bash", {"-c", script, "bash", completion.string(), bin.string(),
                         std::to_string(runs), typed, tmpl});
  std::ifstream in(tmpl);
  std::vector<double> ms;
  long offered = 0;
  long us = 0;
  while (in >> offered >> us) ms.push_back(static_cast<double>(us) / 1000.0);
  fs::remove(tmpl);
  if (ms.empty()) {
    std::fprintf(stderr, "the completion did not run\n");
    std::exit(1);
  }
  std::printf("  (%ld offered)", offered);
  return Median(ms);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  const fs::path bin = self.parent_path() / "bin";
  const fs::path quorvenex = bin / "quorvenex";
  const fs::path completion = fs::path(QUORVENEX_SOURCE_DIR) / "data" / "quorvenex.bash-completion";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");

  char tmpl[] = "/tmp/quorvenex-cli-tools-XXXXXX";
  const fs::path root = mkdtemp(tmpl);

  // Tab on a full store with 1000 shortcuts.
  const fs::path full = root / "full";
  WriteStore(full, 32766, 1000, 1);
  Use(full);
  std::printf("Tab, full store, 1000 shortcuts, first word:");
  const double first = MedianTab(completion, bin, "", runs);
  std::printf(" %.1f ms\nTab after \"Nightly batch\":", first);
  const double next = MedianTab(completion, bin, "Nightly batch", runs);
  std::printf(" %.1f ms   (target <= 50 ms)\n", next);

  // --list at 5000 and 10000 batches with entries, against a plain run.
  double list_at[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const int entries = i == 0 ? 5000 : 10000;
    const fs::path store = root / ("list" + std::to_string(entries));
    WriteStore(store, entries, entries, 0);
    Use(store);
    const double first = MedianRun(quorvenex, {"--list"}, 1);
    // Entries changed less than 2 s before the index was written are read again each time.
    sleep(3);
    MedianRun(quorvenex, {"--list"}, 1);
    // The two alternate, so that both meet the same load on a shared machine.
    std::vector<double> list_ms;
    std::vector<double> plain_ms;
    for (int r = 0; r < runs * 2; ++r) {
      list_ms.push_back(MedianRun(quorvenex, {"--list"}, 1));
      plain_ms.push_back(MedianRun(quorvenex, {"Big"}, 1));
    }
    list_at[i] = Median(list_ms);
    const double plain = Median(plain_ms);
    std::printf(
        "--list, %5d batches and entries: first %.1f ms, then %.1f ms, a plain run %.1f ms: "
        "%.2fx   (target <= 2x)\n",
        entries, first, list_at[i], plain, list_at[i] / plain);
  }
  std::printf("--list growth from 5000 to 10000: %.2fx   (linear: about 2x)\n",
              list_at[1] / list_at[0]);

  // --dry-run of 32767 items against the run.
  const fs::path big = root / "big";
  WriteStore(big, 0, 0, 32767);
  Use(big);
  const int big_runs = std::max(1, runs / 3);
  const double dry = MedianRun(quorvenex, {"--dry-run", "Big"}, big_runs);
  const double run = MedianRun(quorvenex, {"Big"}, big_runs);
  std::printf("--dry-run of 32767 items: %.0f ms, the run %.0f ms: %.2fx   (target <= 3x)\n", dry,
              run, dry / run);
  fs::remove_all(root);
  return 0;
}
