#include "store/list_edits.h"

#include <algorithm>
#include <utility>

namespace quorvenex {
namespace {

// Beyond this many insertions and removals between the list read and the list stored, the
// rows between the common start and end are paired in order instead.
constexpr int kMaxEdits = 1000;

using Match = std::pair<qsizetype, qsizetype>;  // a row of `a` equal to a row of `b`

// The rows of a and b matched along a shortest edit script (Myers' algorithm), in order; empty
// when more than kMaxEdits edits are needed.
std::vector<Match> CommonRows(const QStringList& a, qsizetype a_begin, qsizetype a_end,
                              const QStringList& b, qsizetype b_begin, qsizetype b_end) {
  const auto n = static_cast<int>(a_end - a_begin);
  const auto m = static_cast<int>(b_end - b_begin);
  const auto same = [&](int x, int y) { return a[a_begin + x] == b[b_begin + y]; };
  // trace[d][k + d]: the furthest x on diagonal k = x - y reached with d edits.
  std::vector<std::vector<int>> trace;
  const auto down = [&trace](int d, int k) {
    const std::vector<int>& prev = trace[static_cast<size_t>(d - 1)];
    return k == -d || (k != d && prev[static_cast<size_t>(k - 1 + d - 1)] <
                                     prev[static_cast<size_t>(k + 1 + d - 1)]);
  };
  const int limit = std::min(n + m, kMaxEdits);
  for (int d = 0; d <= limit; ++d) {
    std::vector<int> v(static_cast<size_t>(2 * d + 1));
    for (int k = -d; k <= d; k += 2) {
      int x = 0;
      if (d > 0) {
        const std::vector<int>& prev = trace[static_cast<size_t>(d - 1)];
        x = down(d, k) ? prev[static_cast<size_t>(k + 1 + d - 1)]
                       : prev[static_cast<size_t>(k - 1 + d - 1)] + 1;
      }
      int y = x - k;
      while (x < n && y < m && same(x, y)) {
        ++x;
        ++y;
      }
      v[static_cast<size_t>(k + d)] = x;
      if (x < n || y < m) continue;
      // Reached the end: walk back through the trace, collecting the diagonal runs.
      trace.push_back(std::move(v));
      std::vector<Match> matches;
      for (int e = d; e >= 0; --e) {
        const int kk = x - y;
        int start_x = 0;
        int prev_x = 0;
        int prev_y = 0;
        if (e > 0) {
          const std::vector<int>& prev = trace[static_cast<size_t>(e - 1)];
          const bool was_down = down(e, kk);
          const int prev_k = was_down ? kk + 1 : kk - 1;
          prev_x = prev[static_cast<size_t>(prev_k + e - 1)];
          prev_y = prev_x - prev_k;
          start_x = was_down ? prev_x : prev_x + 1;
        }
        while (x > start_x) {
          --x;
          --y;
          matches.emplace_back(a_begin + x, b_begin + y);
        }
        x = prev_x;
        y = prev_y;
      }
      std::reverse(matches.begin(), matches.end());
      return matches;
    }
    trace.push_back(std::move(v));
  }
  return {};
}

// For each row of `a`, the row of `b` it became, or -1 when it went: equal rows matched, and
// between them the rows that went and came paired in order.
std::vector<qsizetype> Align(const QStringList& a, const QStringList& b) {
  std::vector<qsizetype> found(static_cast<size_t>(a.size()), -1);
  qsizetype begin = 0;
  while (begin < a.size() && begin < b.size() && a[begin] == b[begin]) {
    found[static_cast<size_t>(begin)] = begin;
    ++begin;
  }
  qsizetype a_end = a.size();
  qsizetype b_end = b.size();
  while (a_end > begin && b_end > begin && a[a_end - 1] == b[b_end - 1]) {
    --a_end;
    --b_end;
    found[static_cast<size_t>(a_end)] = b_end;
  }
  std::vector<Match> matches = CommonRows(a, begin, a_end, b, begin, b_end);
  matches.emplace_back(a_end, b_end);  // the common end closes the last run
  qsizetype i = begin;
  qsizetype j = begin;
  for (const auto& [mi, mj] : matches) {
    for (; i < mi && j < mj; ++i, ++j) found[static_cast<size_t>(i)] = j;
    if (mi < a_end) found[static_cast<size_t>(mi)] = mj;
    i = mi + 1;
    j = mj + 1;
  }
  return found;
}

}  // namespace

ListEdits::ListEdits(StoredList base) : base_(std::move(base)) {}

void ListEdits::StartRecording() {
  if (recording_) return;
  recording_ = true;
  rows_.reserve(static_cast<size_t>(base_.rows.size()));
  for (qsizetype i = 0; i < base_.rows.size(); ++i) {
    rows_.push_back(Row{static_cast<int>(i), base_.rows[i]});
  }
}

void ListEdits::Append(const QString& text) {
  StartRecording();
  rows_.push_back(Row{-1, text});
}

void ListEdits::Replace(int row, const QString& text) {
  StartRecording();
  if (row >= 0 && static_cast<size_t>(row) < rows_.size())
    rows_[static_cast<size_t>(row)].text = text;
}

void ListEdits::Remove(int row) {
  StartRecording();
  if (row >= 0 && static_cast<size_t>(row) < rows_.size()) rows_.erase(rows_.begin() + row);
}

bool ListEdits::Changed() const {
  if (!recording_) return false;
  if (rows_.size() != static_cast<size_t>(base_.rows.size())) return true;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].origin != static_cast<int>(i) || rows_[i].text != base_.rows[rows_[i].origin]) {
      return true;
    }
  }
  return false;
}

QStringList ListEdits::Rows() const {
  if (!recording_) return base_.rows;
  QStringList rows;
  rows.reserve(static_cast<qsizetype>(rows_.size()));
  for (const Row& row : rows_) rows.append(row.text);
  return rows;
}

QStringList ListEdits::ReplayOnto(const QStringList& stored, qsizetype max_rows) const {
  if (!recording_) return stored;
  // What became of each row read: its text here, or null when removed here.
  std::vector<const QString*> here(static_cast<size_t>(base_.rows.size()), nullptr);
  for (const Row& row : rows_) {
    if (row.origin >= 0) here[static_cast<size_t>(row.origin)] = &row.text;
  }
  const std::vector<qsizetype> found = Align(base_.rows, stored);
  std::vector<qsizetype> read_as(static_cast<size_t>(stored.size()), -1);
  for (size_t b = 0; b < found.size(); ++b) {
    if (found[b] >= 0) read_as[static_cast<size_t>(found[b])] = static_cast<qsizetype>(b);
  }
  QStringList result;
  result.reserve(stored.size() + 1);
  for (qsizetype s = 0; s < stored.size(); ++s) {
    const qsizetype b = read_as[static_cast<size_t>(s)];
    if (b < 0) {
      result.append(stored[s]);  // added by another process
    } else if (const QString* text = here[static_cast<size_t>(b)]) {
      result.append(*text != base_.rows[b] ? *text : stored[s]);
    }
  }
  for (const Row& row : rows_) {
    if (row.origin < 0) result.append(row.text);
  }
  if (result.size() > max_rows) result.resize(max_rows);
  return result;
}

}  // namespace quorvenex
