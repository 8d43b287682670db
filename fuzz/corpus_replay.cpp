// Runs the fuzz target once on every file of the given folders, for builds without libFuzzer:
// the seed corpus, and any input a fuzz run found, become a plain test.
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  int inputs = 0;
  for (int i = 1; i < argc; ++i) {
    const QDir folder(QFile::decodeName(argv[i]));
    if (!folder.exists()) {
      std::fprintf(stderr, "no folder %s\n", argv[i]);
      return 1;
    }
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
      QFile file(folder.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 1;
      }
      const QByteArray bytes = file.readAll();
      std::printf("%s (%lld bytes)\n", qPrintable(name), static_cast<long long>(bytes.size()));
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                             static_cast<size_t>(bytes.size()));
      ++inputs;
    }
  }
  std::printf("%d inputs replayed\n", inputs);
  return inputs > 0 ? 0 : 1;
}
