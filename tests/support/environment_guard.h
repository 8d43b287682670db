#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace quorvenex::testing {

// Sets the environment variable `name` to `value` for one scope (a null `value` unsets it)
// and gives it back as it was, set or not, at the scope's end.
class EnvironmentGuard {
 public:
  EnvironmentGuard(const char* name, const QByteArray& value)
      : name_(name), was_set_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
    Set(name_, value);
  }
  ~EnvironmentGuard() { Set(name_, was_set_ ? saved_ : QByteArray()); }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  static void Set(const char* name, const QByteArray& value) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }

  const char* name_;
  bool was_set_;
  QByteArray saved_;
};

}  // namespace quorvenex::testing
