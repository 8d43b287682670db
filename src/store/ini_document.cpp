#include "store/ini_document.h"

#include <algorithm>

namespace quorvenex {

size_t IniDocument::FoldedName::HashOf(const QString& text) noexcept {
  size_t hash = 0xcbf29ce484222325ULL;
  const QChar* c = text.constData();
  const QChar* const end = c + text.size();
  while (c < end) {
    char32_t code = c->unicode();
    ++c;
    if (code < 0x80) {
      if (code >= u'A' && code <= u'Z') code += u'a' - u'A';
    } else {
      if (QChar::isHighSurrogate(code) && c < end && c->isLowSurrogate()) {
        code = QChar::surrogateToUcs4(static_cast<char16_t>(code), c->unicode());
        ++c;
      }
      code = QChar::toCaseFolded(code);
    }
    hash = (hash ^ code) * 0x100000001b3ULL;  // FNV-1a step
  }
  // Final mix, so that names differing only in their last digits spread over the table.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdULL;
  hash ^= hash >> 33;
  return hash;
}

bool IniDocument::FoldedName::Equals(const FoldedName& other) const noexcept {
  // Settles ASCII text here and leaves the rest to Qt's comparison.
  const qsizetype common = std::min(text.size(), other.text.size());
  const char16_t* a = reinterpret_cast<const char16_t*>(text.constData());
  const char16_t* b = reinterpret_cast<const char16_t*>(other.text.constData());
  for (qsizetype i = 0; i < common; ++i) {
    char16_t x = a[i];
    char16_t y = b[i];
    if (x >= 0x80 || y >= 0x80) return text.compare(other.text, Qt::CaseInsensitive) == 0;
    if (x >= u'A' && x <= u'Z') x += u'a' - u'A';
    if (y >= u'A' && y <= u'Z') y += u'a' - u'A';
    if (x != y) return false;
  }
  return text.size() == other.text.size();
}

qsizetype IniDocument::Position(const QString& section) const {
  // Callers mostly work through one section at a time.
  if (last_position_ >= 0 && sections_[static_cast<size_t>(last_position_)].name == section) {
    return last_position_;
  }
  const auto it = section_index_.constFind(FoldedName{section});
  if (it == section_index_.constEnd()) return -1;
  last_position_ = *it;
  return *it;
}

const QString* IniDocument::Find(const QString& section, const QString& key) const {
  const qsizetype position = Position(section);
  if (position < 0) return nullptr;
  const auto& keys = key_index_[static_cast<size_t>(position)];
  const auto k = keys.constFind(FoldedName{key});
  if (k == keys.constEnd()) return nullptr;
  return &sections_[static_cast<size_t>(position)].entries[*k].value;
}

bool IniDocument::HasSection(const QString& section) const { return Position(section) >= 0; }

qsizetype IniDocument::SectionFor(const QString& name) {
  const qsizetype found = Position(name);
  if (found >= 0) return found;
  const auto position = static_cast<qsizetype>(sections_.size());
  section_index_.insert(FoldedName{name}, position);
  sections_.push_back(Section{name, {}});
  key_index_.emplace_back();
  return position;
}

bool IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
  const size_t sections_before = sections_.size();
  const auto position = static_cast<size_t>(SectionFor(section));
  const bool new_section = sections_.size() != sections_before;
  Section& s = sections_[position];
  auto& keys = key_index_[position];
  FoldedName folded{key};
  const auto it = keys.constFind(folded);
  if (it != keys.constEnd()) {
    QString& stored = s.entries[*it].value;
    if (stored == value) return new_section;
    stored = value;
    return true;
  }
  keys.insert(std::move(folded), s.entries.size());
  s.entries.append(Entry{key, value});
  return true;
}

void IniDocument::AddSection(const QString& section) { SectionFor(section); }

bool IniDocument::RemoveSection(const QString& section) {
  const auto it = section_index_.constFind(FoldedName{section});
  if (it == section_index_.constEnd()) return false;
  const qsizetype removed = *it;
  last_position_ = -1;
  section_index_.erase(it);
  sections_.erase(sections_.begin() + removed);
  key_index_.erase(key_index_.begin() + removed);
  // Sections go one user operation at a time, so shifting the later positions is cheap
  // enough and keeps the order free of gaps.
  for (auto i = section_index_.begin(); i != section_index_.end(); ++i) {
    if (*i > removed) --*i;
  }
  return true;
}

bool IniDocument::operator==(const IniDocument& other) const {
  if (sections_.size() != other.sections_.size()) return false;
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (sections_[i].name != other.sections_[i].name ||
        sections_[i].entries != other.sections_[i].entries) {
      return false;
    }
  }
  return true;
}

}  // namespace quorvenex
