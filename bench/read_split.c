/* The floor for reading the settings file: read(2) the whole file and split it into lines and
 * each line at its first '=', nothing else. Plain C, linked against the C library only.
 * Usage: read_split FILE */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  struct stat info;
  if (fstat(fd, &info) != 0) return 1;
  const size_t size = (size_t)info.st_size;
  char* bytes = malloc(size + 1);
  if (bytes == NULL) return 1;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, bytes + done, size - done);
    if (n <= 0) return 1;
    done += (size_t)n;
  }
  close(fd);
  size_t lines = 0;
  size_t separators = 0;
  const char* p = bytes;
  const char* const end = p + size;
  while (p < end) {
    const char* eol = memchr(p, '\n', (size_t)(end - p));
    if (eol == NULL) eol = end;
    separators += memchr(p, '=', (size_t)(eol - p)) != NULL;
    ++lines;
    p = eol + 1;
  }
  free(bytes);
  return lines + separators == 0 ? 1 : 0;
}
