// The floor for reading the settings file: read(2) the whole file and split it into lines and
// each line at its first '=', nothing else. No Qt. Usage: read_split FILE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return 1;
  std::vector<char> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return 1;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  size_t lines = 0;
  size_t separators = 0;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (eol == nullptr) eol = end;
    separators += std::memchr(p, '=', static_cast<size_t>(eol - p)) != nullptr;
    ++lines;
    p = eol + 1;
  }
  return lines + separators == 0 ? 1 : 0;
}
