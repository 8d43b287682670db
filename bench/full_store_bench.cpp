// Command-line mode on a full store: `quorvenex Big` where the settings file holds 32767
// batch names and Big is a batch of 32767 empty items (about 1.8 MB), so the run starts
// nothing and the figure is the store's own cost. Measured against the same run on a tiny
// store, against a program that only reads the file and splits its lines (read_split), and,
// for peak memory, against a Qt Core program that does nothing (bare_qt_core). Every figure
// is the median over whole processes, run in alternation.
// Usage: full_store_bench [runs]   (the programs are found next to this one and in ../bin)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "median.h"
#include "run_to_end.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCount = 32767;

using quorvenex::bench::Median;
using quorvenex::bench::RunSample;

RunSample RunOnce(const fs::path& program, const std::vector<std::string>& args,
                  const fs::path& config_home) {
  setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  return quorvenex::bench::RunToEnd(program.string(), args);
}

void WriteStore(const fs::path& home, int names, int items) {
  fs::create_directories(home / "Quorvenex");
  std::ofstream ini(home / "Quorvenex" / "settings.ini");
  ini << "[Program]\nMinRun=0\nNumBatches=" << names << "\nBatch1=Big\n";
  for (int n = 2; n <= names; ++n)
    ini << "Batch" << n << "=Nightly build and test batch " << n << "\n";
  ini << "\n[Big]\nNumItems=" << items << "\n";
  for (int n = 1; n <= items; ++n) ini << "Item" << n << "=\n";
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Series {
  std::vector<double> ms;
  std::vector<double> peak;
  void Add(const RunSample& s) {
    ms.push_back(s.ms);
    peak.push_back(s.peak_mib);
  }
  double Ms() const { return Median(ms); }
  double Peak() const { return Median(peak); }
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  const fs::path quorvenex = self.parent_path() / "bin" / "quorvenex";
  const fs::path floor = self / "read_split";
  const fs::path bare = self / "bare_qt_core";

  char tmpl[] = "/tmp/quorvenex-full-store-XXXXXX";
  const fs::path root = mkdtemp(tmpl);
  const fs::path full = root / "full";
  const fs::path tiny = root / "tiny";
  WriteStore(full, kCount, kCount);
  WriteStore(tiny, 1, 1);
  const fs::path full_file = full / "Quorvenex" / "settings.ini";
  const std::string before = Contents(full_file);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");

  Series on_full, on_tiny, reading, qt_core;
  for (int i = 0; i < 3; ++i) {  // warm the caches
    RunOnce(quorvenex, {"Big"}, full);
    RunOnce(quorvenex, {"Big"}, tiny);
    RunOnce(floor, {full_file.string()}, full);
    RunOnce(bare, {}, full);
  }
  for (int i = 0; i < runs; ++i) {
    on_full.Add(RunOnce(quorvenex, {"Big"}, full));
    on_tiny.Add(RunOnce(quorvenex, {"Big"}, tiny));
    reading.Add(RunOnce(floor, {full_file.string()}, full));
    qt_core.Add(RunOnce(bare, {}, full));
  }
  const bool unchanged = Contents(full_file) == before;

  std::printf("full_store_bench: %d names + a batch of %d empty items, %.2f MB, %d runs, medians\n",
              kCount, kCount, static_cast<double>(before.size()) / 1e6, runs);
  std::printf("%-34s %8s %10s\n", "", "ms", "peak MiB");
  const auto row = [](const char* what, const Series& s) {
    std::printf("%-34s %8.2f %10.1f\n", what, s.Ms(), s.Peak());
  };
  row("quorvenex Big, full store", on_full);
  row("quorvenex Big, tiny store", on_tiny);
  row("read_split of the full file", reading);
  row("bare Qt Core program", qt_core);
  std::printf("time, full / tiny store:           %.2f\n", on_full.Ms() / on_tiny.Ms());
  std::printf("time, full store / read_split:     %.2f\n", on_full.Ms() / reading.Ms());
  std::printf("peak memory, full store - bare Qt: %+.1f MiB\n", on_full.Peak() - qt_core.Peak());
  std::printf("settings file %s by the runs\n", unchanged ? "unchanged" : "REWRITTEN");
  fs::remove_all(root);
  return 0;
}
