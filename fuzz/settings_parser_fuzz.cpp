// libFuzzer target on the settings file format: whatever the bytes, reading them never fails,
// what is written from the result reads back as the same content and rewrites to the same
// bytes, and keys read in numbered order are found as looking each up finds them.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "store/ini_format.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "settings format property broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace ini = quorvenex::ini_format;
  const ini::ParseResult first =
      ini::Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

  const auto sections = first.document.Sections();

  // Every section and key read can be looked up by its own name.
  for (const auto& section : sections) {
    Check(first.document.HasSection(section.name), "section not found by its name");
    for (const auto& entry : section.entries) {
      const std::optional<QString> value = first.document.Find(section.name, entry.key);
      Check(value && *value == entry.value, "key not found by its name");
    }
  }

  // Numbered keys read in order find what looking each up finds.
  for (const auto& section : sections) {
    for (const char* word : {"Item", "Batch", "k"}) {
      first.document.ReadNumbered(section.name, QLatin1StringView(word), 12,
                                  [&](int n, std::optional<QAnyStringView> value) {
                                    const std::optional<QString> found = first.document.Find(
                                        section.name, QLatin1StringView(word) + QString::number(n));
                                    Check(found.has_value() == value.has_value() &&
                                              (!found || QAnyStringView::equal(*value, *found)),
                                          "numbered key read otherwise than looked up");
                                  });
    }
  }

  const QByteArray written = ini::Write(first.document);
  const ini::ParseResult second = ini::Parse(written);
  Check(second.valid_encoding, "written file is not UTF-8");
  Check(second.document == first.document, "parse(write(parse(x))) != parse(x)");
  Check(ini::Write(second.document) == written, "write(parse(write(parse(x)))) != write(parse(x))");
  return 0;
}
