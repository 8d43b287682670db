#pragma once

#include <QAnyStringView>

#include <functional>
#include <optional>

namespace quorvenex {

// Receives the number n and the text of key word + n of a section, or nothing when that key
// does not exist. The text lives only during the call.
using NumberedVisitor = std::function<void(int n, std::optional<QAnyStringView> value)>;

}  // namespace quorvenex
