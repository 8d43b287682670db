#pragma once

#include <QByteArray>

#include <vector>

namespace quorvenex {

// Arguments for QApplication: a program's own, with "-platform NAME" added after the program
// name when a platform was chosen (display_probe::Choice::platform). The platform is passed
// this way rather than through QT_QPA_PLATFORM, which the programs started from the window
// would inherit; Qt takes it over QT_QPA_PLATFORM and removes it from the arguments.
class QtPlatformArguments {
 public:
  QtPlatformArguments(int argc, char** argv, const QByteArray& platform);

  // For QApplication, which keeps both: they live as long as this object.
  int& argc() { return argc_; }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<QByteArray> strings_;
  std::vector<char*> pointers_;
  int argc_ = 0;
};

}  // namespace quorvenex
