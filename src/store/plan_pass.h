#pragma once

#include <QString>

#include <climits>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "store/read_plan.h"

namespace quorvenex {

// Answers a ReadPlan from the bytes of a settings file (see ini_format.h), fed in order a few
// lines at a time, with the answers that parsing the whole file into an IniDocument gives.
// Only the lines of the planned sections are looked into, and only what the plan names is
// decoded and kept. Where it could not be sure of that answer it gives up, and the caller
// reads the file as a document: a UTF-16 file, bytes that are not UTF-8 in a line it
// decodes, a numbered key that occurs twice, two planned sections of one name.
class PlanPass {
 public:
  explicit PlanPass(ReadPlan& plan);

  // The next whole lines of the file: `size` bytes that end with a line end (LF, CR; a CRLF
  // may be split between two calls).
  void Feed(const char* data, qsizetype size);
  // Ends the file with its last line, which has no line end (`size` may be 0), and sets the
  // plan's answers. Returns false, the answers unset, when the pass gave up.
  bool Finish(const char* data, qsizetype size);
  // Whether the pass gave up.
  bool failed() const { return failed_; }

 private:
  // What the file holds so far for one planned section.
  struct Found {
    std::vector<std::optional<QString>> singles;
    std::vector<char> single_ascii;  // per single: its key is ASCII
    QString count_key;
    std::optional<QString> count_text;
    std::vector<uint64_t> seen;                 // bit n: key word + n occurred
    int first_match = INT_MAX;                  // the smallest n whose row equals the text to match
    std::vector<std::pair<int, QString>> rows;  // (n, row), rows that are not empty
    bool in_order = true;
    // Whether a key word + n can only be a numbered key, none of the singles or the count.
    bool only_numbered = false;
  };
  // A key or value of a line: ASCII bytes as written, or the text decoded.
  struct Part {
    const char* ascii = nullptr;  // set: the text is these `size` bytes
    qsizetype size = 0;
    QString text;  // otherwise
    QString ToString() const;
  };

  void Lines(const uchar* data, const uchar* end);
  // One line without its line end; `plain`: all of it plain ASCII or '='.
  void Line(const uchar* begin, const uchar* end, bool plain);
  void Header(const uchar* begin, const uchar* end);
  void Entry(const uchar* first, const uchar* end, bool plain);
  void Take(const Part& key, const uchar* value_begin, const uchar* value_end, bool ascii);
  bool Same(const Part& key, const QString& name, bool name_ascii) const;
  // n when `key` is `word` + n, n from 1 to `max`; else 0.
  static int NumberOf(const Part& key, QLatin1StringView word, int max);
  void Row(ReadPlan::Numbered& list, Found& found, int n, const Part& value);
  // Makes `expected_` the key that follows word + n as the writer writes it.
  void Expect(const ReadPlan::Numbered& list, int n);

  ReadPlan& plan_;
  std::vector<Found> found_;
  std::vector<bool> ascii_names_;  // per planned section: its name is ASCII
  // The planned section the current section is, or -1. Names that fold to the same text
  // are one section, and planned sections have different names: at most one is current.
  int current_ = -1;
  // The next numbered key of the current section as the writer writes it, with its '=', and
  // its number; so that a section as written costs one comparison a key.
  char expected_[32] = {};
  qsizetype expected_size_ = 0;
  int expected_n_ = 0;
  bool started_ = false;   // past the start of the file (its byte-order mark)
  bool after_cr_ = false;  // the last line ended with a CR
  bool failed_ = false;
};

}  // namespace quorvenex
