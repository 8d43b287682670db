#include "platform/desktop_files/entry_index.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "files/file_replacement.h"
#include "files/posix_file_system.h"
#include "platform/desktop_entry/desktop_entry.h"
#include "platform/native_text.h"

namespace quorvenex {

namespace {

constexpr char kMagic[8] = {'Q', 'V', 'X', 'E', 'N', 'T', 'R', '1'};
constexpr qsizetype kHeaderSize = 24;  // magic, payload size, checksum
constexpr qint64 kMaxIndexSize = qint64(64) << 20;
// Timestamps of file systems that keep whole seconds or two (FAT) fall on this grid.
constexpr qint64 kRacyGridNs = 2'000'000'000;
// Stats and reads are spread over threads from this many on, about this many each.
constexpr size_t kEntriesPerThread = 1000;
constexpr unsigned kMaxThreads = 8;

// What identifies one version of a file.
struct Stamp {
  quint64 dev = 0;
  quint64 ino = 0;
  qint64 size = 0;
  qint64 mtime = 0;  // ns
  qint64 ctime = 0;  // ns
  bool operator==(const Stamp&) const = default;
};

// Nanoseconds since the epoch. A time beyond the year 2262 wraps; the ctime, which every
// change sets to the present, does not, so a change still shows.
qint64 Nanoseconds(const struct timespec& time) {
  return static_cast<qint64>(static_cast<quint64>(time.tv_sec) * 1'000'000'000U +
                             static_cast<quint64>(time.tv_nsec));
}

Stamp StampOf(const struct stat& info) {
  return Stamp{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
               static_cast<qint64>(info.st_size), Nanoseconds(info.st_mtim),
               Nanoseconds(info.st_ctim)};
}

// A stamp that may hide a later change: not older than `ref`.
bool IsRacy(const Stamp& stamp, qint64 ref) { return stamp.mtime >= ref || stamp.ctime >= ref; }

// What the index holds of an entry, or what a scan found. `name` ends in a NUL past its
// size; `batch` holds UTF-16 code units, so that any text comes back exactly.
struct Entry {
  QByteArrayView name;
  bool known = false;  // the stamp and the batch are those of the file now
  Stamp stamp;
  QByteArrayView batch;
};

struct Folder {
  QByteArrayView path;
  Stamp stamp;
  std::vector<Entry> entries;
};

struct Index {
  qint64 ref = 0;
  std::vector<Folder> folders;
};

quint64 Checksum(const char* data, qsizetype size) {
  quint64 h = 0x9e3779b97f4a7c15ULL ^ static_cast<quint64>(size);
  qsizetype i = 0;
  for (; i + 8 <= size; i += 8) {
    quint64 word = 0;
    memcpy(&word, data + i, 8);
    h = (h ^ word) * 0xff51afd7ed558ccdULL;
    h ^= h >> 29;
  }
  quint64 tail = 0;
  memcpy(&tail, data + i, static_cast<size_t>(size - i));
  h = (h ^ tail) * 0xc4ceb9fe1a85ec53ULL;
  return h ^ (h >> 32);
}

// Reads the index's fields in order; any field past the end leaves it failed.
class Reader {
 public:
  Reader(const char* data, qsizetype size) : at_(data), end_(data + size) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == end_; }
  template <typename T>
  T Get() {
    T value{};
    if (!Take(sizeof value)) return value;
    memcpy(&value, at_ - sizeof value, sizeof value);
    return value;
  }
  QByteArrayView Bytes(size_t size) {
    return Take(size) ? QByteArrayView(at_ - size, static_cast<qsizetype>(size)) : QByteArrayView();
  }
  // Bytes followed by a NUL, which is skipped.
  QByteArrayView Name() {
    const QByteArrayView name = Bytes(Get<quint32>());
    if (Get<char>() != '\0') ok_ = false;
    return name;
  }
  Stamp GetStamp() {
    Stamp stamp;
    stamp.dev = Get<quint64>();
    stamp.ino = Get<quint64>();
    stamp.size = Get<qint64>();
    stamp.mtime = Get<qint64>();
    stamp.ctime = Get<qint64>();
    return stamp;
  }

 private:
  bool Take(size_t size) {
    if (!ok_ || static_cast<size_t>(end_ - at_) < size) {
      ok_ = false;
      return false;
    }
    at_ += size;
    return true;
  }
  const char* at_;
  const char* end_;
  bool ok_ = true;
};

class Writer {
 public:
  template <typename T>
  void Put(T value) {
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void Name(QByteArrayView name) {
    Put(static_cast<quint32>(name.size()));
    bytes_.append(name.data(), name.size());
    bytes_.append('\0');
  }
  void PutStamp(const Stamp& stamp) {
    Put(stamp.dev);
    Put(stamp.ino);
    Put(stamp.size);
    Put(stamp.mtime);
    Put(stamp.ctime);
  }
  QByteArray& bytes() { return bytes_; }

 private:
  QByteArray bytes_;
};

std::optional<Index> ParseIndex(const QByteArray& bytes) {
  if (bytes.size() < kHeaderSize || memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
    return std::nullopt;
  Reader header(bytes.constData() + sizeof kMagic, kHeaderSize - qsizetype(sizeof kMagic));
  const auto size = header.Get<quint64>();
  const auto checksum = header.Get<quint64>();
  if (size != static_cast<quint64>(bytes.size() - kHeaderSize) ||
      checksum != Checksum(bytes.constData() + kHeaderSize, bytes.size() - kHeaderSize))
    return std::nullopt;
  Reader in(bytes.constData() + kHeaderSize, bytes.size() - kHeaderSize);
  Index index;
  index.ref = in.Get<qint64>();
  for (auto folders = in.Get<quint32>(); in.ok() && folders > 0; --folders) {
    Folder folder;
    folder.path = in.Name();
    folder.stamp = in.GetStamp();
    auto entries = in.Get<quint32>();
    // Each entry takes at least 7 bytes: no count beyond what the file can hold.
    if (entries <= static_cast<quint64>(bytes.size()) / 7) folder.entries.reserve(entries);
    for (; in.ok() && entries > 0; --entries) {
      Entry entry;
      entry.name = in.Name();
      entry.known = in.Get<quint8>() != 0;
      if (entry.known) {
        entry.stamp = in.GetStamp();
        entry.batch = in.Bytes(size_t(in.Get<quint32>()) * sizeof(char16_t));
      }
      folder.entries.push_back(entry);
    }
    index.folders.push_back(std::move(folder));
  }
  if (!in.ok() || !in.AtEnd()) return std::nullopt;
  return index;
}

QByteArray IndexBytes(const Index& index) {
  Writer out;
  out.Put(index.ref);
  out.Put(static_cast<quint32>(index.folders.size()));
  for (const Folder& folder : index.folders) {
    out.Name(folder.path);
    out.PutStamp(folder.stamp);
    out.Put(static_cast<quint32>(folder.entries.size()));
    for (const Entry& entry : folder.entries) {
      out.Name(entry.name);
      out.Put(static_cast<quint8>(entry.known));
      if (!entry.known) continue;
      out.PutStamp(entry.stamp);
      out.Put(static_cast<quint32>(entry.batch.size() / qsizetype(sizeof(char16_t))));
      out.bytes().append(entry.batch.data(), entry.batch.size());
    }
  }
  QByteArray bytes(kMagic, sizeof kMagic);
  const QByteArray& payload = out.bytes();
  const auto size = static_cast<quint64>(payload.size());
  const quint64 checksum = Checksum(payload.constData(), payload.size());
  bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
  bytes.append(reinterpret_cast<const char*>(&checksum), sizeof checksum);
  return bytes + payload;
}

// The index's folder, when it is the user's own and no one else may write in it; -1 else.
int OpenOwnFolder(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 022) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

QByteArray FolderOf(const QByteArray& path) { return path.left(path.lastIndexOf('/')); }
QByteArray BaseOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The index file's bytes, when it is a regular file of the user's own that only the user may
// write; else nothing. Never blocks on a FIFO, never follows a link.
QByteArray LoadIndexFile(const QByteArray& path) {
  const int folder = OpenOwnFolder(FolderOf(path));
  if (folder < 0) return QByteArray();
  const int fd = ::openat(folder, BaseOf(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  ::close(folder);
  if (fd < 0) return QByteArray();
  QByteArray bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      (info.st_mode & 022) == 0 && info.st_size <= kMaxIndexSize) {
    bytes.resize(static_cast<qsizetype>(info.st_size));
    qsizetype got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += n;
    }
    bytes.truncate(got);
  }
  ::close(fd);
  return bytes;
}

// Replaces the index file with `bytes`, so that a reader sees the old index or the new one,
// in the cache folder once it is known to be the user's own alone. A cache needs no sync to
// the disk: an index cut short by a crash fails its checksum.
void StoreIndexFile(const QByteArray& path, const QByteArray& bytes) {
  const QByteArray folder_path = FolderOf(path);
  // The cache folder, and the one for this program in it (the XDG rules ask for 0700).
  ::mkdir(FolderOf(folder_path).constData(), 0700);
  ::mkdir(folder_path.constData(), 0700);
  const int folder = OpenOwnFolder(folder_path);
  if (folder < 0) return;
  ::close(folder);
  ReplaceOptions options;
  options.temporary_prefix = path + ".new-";
  options.mode = 0600;
  options.durable = false;
  PosixFileSystem fs;
  ReplaceFile(fs, path, bytes, options);
}

// The time from which a change may leave a file's stamp as it was: now, on the file
// systems' clock, rounded down to the grid of the coarsest timestamps.
qint64 RacyFrom() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const qint64 ns = Nanoseconds(now);
  return ns - ns % kRacyGridNs;
}

// Visible names ending in ".desktop" in any case, of the folder open as `fd`, in byte order.
std::vector<QByteArray> ListNames(int fd) {
  std::vector<QByteArray> names;
  DIR* dir = ::fdopendir(::dup(fd));
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArrayView name(entry->d_name);
    if (name.startsWith('.') || name.size() <= 8) continue;
    if (qstrnicmp(name.data() + name.size() - 8, ".desktop", 8) != 0) continue;
    names.push_back(name.toByteArray());
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

QString FromUtf16Bytes(QByteArrayView bytes) {
  QString text(bytes.size() / qsizetype(sizeof(char16_t)), Qt::Uninitialized);
  memcpy(text.data(), bytes.data(), static_cast<size_t>(bytes.size()));
  return text;
}

QString PathOf(const QString& folder, QByteArrayView name) {
  return folder + QLatin1Char('/') + DecodeNative(name);
}

// What one stat of an entry says, and for an unchanged entry that names a batch, what it
// found.
struct Check {
  bool exists = false;         // stat succeeded (links followed)
  bool unchanged = false;      // the entry is known, with this stamp, not racy
  bool readable_kind = false;  // a regular file of at most DesktopEntry::kMaxEntrySize bytes
  Stamp stamp;
  EntryIndex::Found found;
};

// How many runs `count` items are spread over: one a thread.
size_t RunsFor(size_t count) {
  return std::max<size_t>(
      std::min<size_t>({count / kEntriesPerThread,
                        std::max(1U, std::thread::hardware_concurrency()), kMaxThreads}),
      1);
}

// Calls `work(run, from, to)` for each of `runs` runs of [0, `count`), each on a thread of
// its own (the first on this one). Where no thread can be had, this one does the rest. On a
// busy system one call costs microseconds, most of it in the call itself, and so do the
// texts of what is found and the first touch of memory: spread, they take a fraction.
template <typename Work>
void InRuns(size_t count, size_t runs, const Work& work) {
  const auto run = [&](size_t r) { work(r, count * r / runs, count * (r + 1) / runs); };
  std::vector<std::thread> workers;
  size_t left_from = runs;  // the runs from here on are left to this thread
  for (size_t r = 1; r < runs; ++r) {
    try {
      workers.emplace_back(run, r);
    } catch (const std::system_error&) {
      left_from = r;
      break;
    }
  }
  run(0);
  for (size_t r = left_from; r < runs; ++r) run(r);
  for (std::thread& worker : workers) worker.join();
}

// The checks of a run of entries, from `from` on.
struct CheckRun {
  size_t from = 0;
  std::vector<Check> checks;
};

// Checks each of `entries` of `folder` with one stat(2) in it (open as `folder_fd`),
// against what is known of it as of `ref` (nothing when `ref` is nullopt); the runs in
// order, each thread's checks in memory of its own.
std::vector<CheckRun> CheckAll(const QString& folder, int folder_fd,
                               const std::vector<Entry>& entries, std::optional<qint64> ref) {
  std::vector<CheckRun> runs(RunsFor(entries.size()));
  InRuns(entries.size(), runs.size(), [&](size_t r, size_t from, size_t to) {
    CheckRun& run = runs[r];
    run.from = from;
    run.checks.resize(to - from);
    for (size_t i = from; i < to; ++i) {
      struct stat info {};
      if (::fstatat(folder_fd, entries[i].name.data(), &info, 0) != 0) continue;
      Check& check = run.checks[i - from];
      check.exists = true;
      check.stamp = StampOf(info);
      check.unchanged =
          ref && entries[i].known && check.stamp == entries[i].stamp && !IsRacy(check.stamp, *ref);
      check.readable_kind = S_ISREG(info.st_mode) && info.st_size <= DesktopEntry::kMaxEntrySize;
      if (check.unchanged && !entries[i].batch.isEmpty()) {
        check.found = {PathOf(folder, entries[i].name), FromUtf16Bytes(entries[i].batch)};
      }
    }
  });
  return runs;
}

// The bytes of the regular file `name` in the folder open as `folder_fd` (a link followed),
// when it is at most DesktopEntry::kMaxEntrySize, and the stamp of what was read; `known`
// false when it could not be opened (it may be readable later without a different stamp).
struct Read {
  bool known = false;
  Stamp stamp;
  std::optional<QByteArray> bytes;
};

Read ReadEntryFile(int folder_fd, const char* name) {
  Read result;
  // Non-blocking, so that a FIFO of that name never holds the caller up.
  const int fd = ::openat(folder_fd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return result;
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    result.known = true;
    result.stamp = StampOf(info);
    if (S_ISREG(info.st_mode) && info.st_size <= DesktopEntry::kMaxEntrySize) {
      QByteArray read(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
      qsizetype got = 0;
      while (got < read.size()) {
        const ssize_t n = ::read(fd, read.data() + got, static_cast<size_t>(read.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result.known = false;
        if (n <= 0) break;
        got += n;
      }
      read.truncate(got);
      if (result.known) result.bytes = std::move(read);
    }
  }
  ::close(fd);
  return result;
}

QByteArrayView Utf16Bytes(const QString& text) {
  return QByteArrayView(reinterpret_cast<const char*>(text.utf16()),
                        text.size() * qsizetype(sizeof(char16_t)));
}

}  // namespace

EntryIndex::EntryIndex(QString path, BatchOf batch_of)
    : path_(EncodeNative(path)), batch_of_(std::move(batch_of)) {}

QList<QList<EntryIndex::Found>> EntryIndex::Scan(const QStringList& folders) const {
  const qint64 racy_from = RacyFrom();
  const QByteArray old_bytes = path_.isEmpty() ? QByteArray() : LoadIndexFile(path_);
  std::optional<Index> old = ParseIndex(old_bytes);
  const std::optional<qint64> old_ref = old ? std::optional<qint64>(old->ref) : std::nullopt;
  bool changed = !old || old->folders.size() != size_t(folders.size());

  Index now{racy_from, {}};
  // What the names listed and the entries read now are kept in, for the new index.
  std::vector<std::vector<QByteArray>> listed_names(folders.size());
  std::vector<QString> read_batches;
  const std::vector<QByteArray> paths = [&] {
    std::vector<QByteArray> encoded;
    for (const QString& folder : folders) encoded.push_back(EncodeNative(folder));
    return encoded;
  }();
  QList<QList<Found>> found;
  for (qsizetype f = 0; f < folders.size(); ++f) {
    found.append(QList<Found>());
    Folder folder{paths[f], {}, {}};
    Folder* before = old && size_t(f) < old->folders.size() ? &old->folders[f] : nullptr;
    if (before != nullptr && before->path != folder.path) before = nullptr;
    const int fd = ::open(paths[f].constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
      if (fd >= 0) ::close(fd);
      changed = changed || before == nullptr || !before->entries.empty();
      now.folders.push_back(std::move(folder));
      continue;
    }
    folder.stamp = StampOf(info);
    // The names are those of the index while the folder is as it was then.
    if (before != nullptr && before->stamp == folder.stamp && !IsRacy(folder.stamp, *old_ref)) {
      folder.entries = std::move(before->entries);
    } else {
      changed = true;
      listed_names[f] = ListNames(fd);
      folder.entries.reserve(listed_names[f].size());
      // Each name with what the index knew of it, both lists being in byte order.
      const std::vector<Entry> none;
      const std::vector<Entry>& known = before != nullptr ? before->entries : none;
      auto next = known.cbegin();
      for (const QByteArray& name : listed_names[f]) {
        while (next != known.cend() && next->name < QByteArrayView(name)) ++next;
        Entry entry = next != known.cend() && next->name == QByteArrayView(name) ? *next : Entry{};
        entry.name = QByteArrayView(name.constData(), name.size());
        folder.entries.push_back(entry);
      }
    }

    std::vector<CheckRun> runs = CheckAll(folders[f], fd, folder.entries, old_ref);
    // The entries to read again, read in threads too.
    std::vector<size_t> to_read;
    for (const CheckRun& run : runs) {
      for (size_t i = 0; i < run.checks.size(); ++i) {
        const Check& check = run.checks[i];
        if (!check.unchanged && check.exists && check.readable_kind)
          to_read.push_back(run.from + i);
      }
    }
    struct Reread {
      Read read;
      QString batch;
    };
    std::vector<Reread> rereads(to_read.size());
    InRuns(to_read.size(), RunsFor(to_read.size()), [&](size_t, size_t from, size_t to) {
      for (size_t k = from; k < to; ++k) {
        rereads[k].read = ReadEntryFile(fd, folder.entries[to_read[k]].name.data());
        if (rereads[k].read.bytes) rereads[k].batch = batch_of_(*rereads[k].read.bytes);
        rereads[k].read.bytes.reset();
      }
    });
    for (size_t i = 0, run = 0, reread = 0; i < folder.entries.size(); ++i) {
      while (i - runs[run].from >= runs[run].checks.size()) ++run;
      Entry& entry = folder.entries[i];
      Check& check = runs[run].checks[i - runs[run].from];
      if (check.unchanged) {
        if (!check.found.batch.isEmpty()) found.back().append(std::move(check.found));
      } else {
        changed = true;
        entry = Entry{entry.name, false, {}, {}};
        if (!check.exists) {
          // Gone since, or a link to nothing: not an entry.
        } else if (!check.readable_kind) {
          entry.known = true;
          entry.stamp = check.stamp;
        } else {
          Reread& read = rereads[reread++];
          entry.known = read.read.known;
          entry.stamp = read.read.stamp;
          if (!read.batch.isEmpty()) {
            found.back().append(Found{PathOf(folders[f], entry.name), read.batch});
            read_batches.push_back(std::move(read.batch));
            entry.batch = Utf16Bytes(read_batches.back());
          }
        }
      }
    }
    ::close(fd);
    now.folders.push_back(std::move(folder));
  }
  if (changed && !path_.isEmpty()) StoreIndexFile(path_, IndexBytes(now));
  return found;
}

}  // namespace quorvenex
