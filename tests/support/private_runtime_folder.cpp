// Linked into every test executable: before main, the test gets a runtime folder of its own
// (XDG_RUNTIME_DIR, inherited by what it starts), removed when it ends. The window and the
// help viewer keep their one-instance sockets there: with a shared folder, a window of one test
// would hand itself over to a window of another test running at the same time, or to the
// desktop's own, and end at once.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

class PrivateRuntimeFolder {
 public:
  PrivateRuntimeFolder() {
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp != nullptr && temp[0] == '/' ? temp : "/tmp") +
                          "/quorvenex-test-runtime-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;  // mode 0700, as the folder must have
    path_ = pattern;
    owner_ = ::getpid();
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~PrivateRuntimeFolder() {
    // A child that forked from the test and exits through here leaves the folder alone.
    if (path_.empty() || ::getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
  PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

 private:
  std::string path_;
  pid_t owner_ = 0;
};

const PrivateRuntimeFolder g_runtime_folder;

}  // namespace
