/*
 * Turns DOS-style names into host paths, picks the file a read or write should use, and reads and
 * writes text. Lookups start from HostPath, then try the exact name, a match that ignores case
 * and, for reading, the installed data folder. TextReader loads its whole text when made and hands
 * out lines from memory. TextWriter writes straight to its target or, for an atomic replacement,
 * to a second file that Commit renames into place or whose text it writes over the target; without
 * Commit the destructor removes that file.
 */
#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/ending_signals.h"
#include "platform/fault.h"
#include "platform/file_replacement.h"

#ifndef QUORVIX_SHARE_DIR
#define QUORVIX_SHARE_DIR "/usr/local/share/quorvix"
#endif

namespace {

// A variable that is set but empty counts as unset.
std::string DriveRoot() {
  if (const char* root = std::getenv("QUORVIX_ROOT"); root && *root) return root;
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  return "/";
}

bool IsRegularReadable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

// Only the last part of the path is matched without regard to case; the folders must be spelled
// exactly. When several names match, the first readable regular file in directory order wins.
std::string CaseInsensitiveMatch(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return {};
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + e->d_name;
      if (IsRegularReadable(found)) break;
      // Without this, a matching folder or unreadable file seen last would be returned.
      found.clear();
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

// "C:\Par\a.par" loses its drive letter, becomes "/Par/a.par" and is put below the drive root;
// "C:a.par" goes there too, as "/a.par".
std::string HostPath(const std::string& dosPath) {
  std::string path = dosPath;
  bool rooted = false;
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    path = path.substr(2);
    rooted = true;
  }
  const bool dos = rooted || path.find('\\') != std::string::npos;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // A leading slash is rooted only if the name held a backslash, so "/tmp/a" stays a plain Linux
  // path.
  if (dos && !path.empty() && path[0] == '/') rooted = true;
  if (rooted) {
    std::string root = DriveRoot();
    // A root of "/" becomes empty here, so the joined path does not start with two slashes.
    if (!root.empty() && root.back() == '/') root.pop_back();
    if (path.empty() || path[0] != '/') path = "/" + path;
    return root + path;
  }
  return path;
}

std::string InstalledDataDir() {
  if (const char* data = std::getenv("QUORVIX_DATA"); data && *data) return data;
  struct stat st {};
  if (::stat(QUORVIX_SHARE_DIR, &st) == 0) return QUORVIX_SHARE_DIR;
  // Installed under another prefix than the one it was built for: share/quorvix beside
  // the bin folder that holds the program.
  const std::string dir = ProgramFolder();
  if (dir.empty()) return QUORVIX_SHARE_DIR;
  // A program in "/opt/q/bin" gives "/opt/q/share/quorvix".
  return dir.substr(0, dir.rfind('/')) + "/share/quorvix";
}

std::string ProgramFolder() {
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the length has to come from its result.
  const std::string path(exe, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/'));
}

std::string FindReadablePath(const std::string& dosPath) {
  if (dosPath.empty()) return {};
  const std::string path = HostPath(dosPath);
  if (IsRegularReadable(path)) return path;
  if (std::string match = CaseInsensitiveMatch(path); !match.empty()) return match;
  // Installed data: a rooted path is looked up below the data folder as well.
  std::string relative = path;
  // This is the drive root with its closing slash, so cutting it off "/home/u/Par/a.par" leaves
  // "Par/a.par", ready to join to the data folder.
  const std::string root = HostPath("\\");
  if (relative.rfind(root, 0) == 0) {
    relative = relative.substr(root.size());
  } else if (!relative.empty() && relative[0] == '/') {
    return {};
  }
  const std::string installed = InstalledDataDir() + "/" + relative;
  if (IsRegularReadable(installed)) return installed;
  return CaseInsensitiveMatch(installed);
}

std::string WritablePath(const std::string& dosPath) {
  const std::string path = HostPath(dosPath);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return path;
  if (std::string match = CaseInsensitiveMatch(path); !match.empty()) return match;
  return path;
}

bool WriteReplacesFile(const std::string& dosPath) {
  if (dosPath.empty()) return false;
  struct stat st {};
  return ::stat(WritablePath(dosPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeFolders(const std::string& dosPath) {
  const std::string path = HostPath(dosPath);
  // Starting at index 1 skips a leading slash; "/a/b" is handled as "/a" and then "/a/b", parents
  // first.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    struct stat st {};
    if (!part.empty() && ::stat(part.c_str(), &st) != 0 && ::mkdir(part.c_str(), 0777) != 0)
      return false;
    if (end == std::string::npos) break;
  }
  // The loop accepts anything that already exists, so a regular file at the full path is caught
  // here.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CanOpenForReading(const std::string& dosPath) { return !FindReadablePath(dosPath).empty(); }

bool CanOpenForWriting(const std::string& dosPath) {
  if (dosPath.empty()) return false;
  const std::string path = FollowLinks(WritablePath(dosPath));
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    return S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
  }
  // The trial open comes after the lstat check because "wb" would empty an existing file.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fclose(f);
  ::unlink(path.c_str());
  return true;
}

namespace {

// The stream's bytes to its end; false on a read error.
bool ReadStream(std::FILE* f, std::string& text) {
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  // fread returns 0 both at the end and on an error; ferror tells them apart.
  return std::ferror(f) == 0;
}

}  // namespace

TextReader::TextReader(const std::string& dosPath) {
  const std::string path = FindReadablePath(dosPath);
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) RaiseFault(fault::kFileNotFound);
  const bool read = ReadStream(f, text_);
  std::fclose(f);
  if (!read) RaiseFault(fault::kReadError);
  if (const auto eof = text_.find('\x1a'); eof != std::string::npos) text_.resize(eof);
}

// The stream is left open for the caller to close.
TextReader TextReader::FromStream(std::FILE* stream) {
  std::string text;
  if (!ReadStream(stream, text)) RaiseFault(fault::kReadError);
  return FromText(std::move(text));
}

TextReader TextReader::FromText(std::string text) {
  TextReader reader;
  if (const auto eof = text.find('\x1a'); eof != std::string::npos) text.resize(eof);
  reader.text_ = std::move(text);
  return reader;
}

// For "a\r\nb" the first call finds the line feed at 2, moves to 3 and drops the CR; the second
// takes "b" and moves to 4, the end. A closing line feed yields no extra empty line.
std::string TextReader::ReadLine() {
  if (Eof()) return {};
  const auto end = text_.find('\n', pos_);
  std::string line = text_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
  pos_ = end == std::string::npos ? text_.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

TextWriter::TextWriter(const std::string& dosPath, Mode mode) {
  finalPath_ = WritablePath(dosPath);
  if (mode == Mode::kReplaceAtomically) {
    OpenReplacement();
    return;
  }
  writePath_ = finalPath_;
  file_ = std::fopen(writePath_.c_str(), mode == Mode::kAppend ? "ab" : "wb");
  if (!file_) RaiseFault(fault::kPathNotFound);
}

void TextWriter::OpenReplacement() {
  const ReplacementPlan plan = PlanReplacement(finalPath_);
  if (plan.kind == ReplacementPlan::Kind::kRefused) RaiseFault(fault::kPathNotFound);
  finalPath_ = plan.target;
  writePath_ = plan.replacement;
  atomic_ = true;
  inPlace_ = plan.kind == ReplacementPlan::Kind::kInPlace;
  // Noted before it is created, since the other order leaves a gap in which a signal could strand
  // the file.
  NoteUnfinishedFile(writePath_);  // a signal that ends the program removes it
  const int fd = CreateReplacementFile(plan);
  if (fd >= 0) file_ = ::fdopen(fd, "wb");
  if (file_) return;
  if (fd >= 0) ::close(fd);
  // A constructor that throws gets no destructor call, so the cleanup happens here, while atomic_
  // is still set.
  Discard();
  // A folder that takes no new file: a file that may be written is overwritten in place.
  const bool writable =
      plan.kind != ReplacementPlan::Kind::kNew && ::access(finalPath_.c_str(), W_OK) == 0;
  if (!writable) RaiseFault(fault::kPathNotFound);
  atomic_ = false;
  // With no stream open, the text is held in memory alone until Commit.
  inPlace_ = true;
}

TextWriter::~TextWriter() {
  if (file_) std::fclose(file_);
  Discard();  // not committed: the old file stays
}

void TextWriter::Discard() {
  if (!atomic_) return;
  ::unlink(writePath_.c_str());
  ForgetUnfinishedFile(writePath_);
}

void TextWriter::Write(const std::string& text) {
  if (inPlace_) inPlaceText_ += text;
  if (!file_) {
    if (inPlace_) return;
    RaiseFault(fault::kWriteError);
  }
  // The stream is buffered, so a full disk may show up only at Flush or Commit.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
    RaiseFault(fault::kWriteError);
}

void TextWriter::WriteLn(const std::string& text) { Write(text + "\r\n"); }

void TextWriter::Flush() {
  if (file_ && std::fflush(file_) != 0) RaiseFault(fault::kWriteError);
}

void TextWriter::Commit() {
  // No stream means either the memory-only case or a repeated Commit, which CommitInPlace ignores.
  if (!file_) return CommitInPlace();
  // The new text must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  const bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0 &&
                  (!atomic_ || ::fsync(fileno(file_)) == 0);
  const bool closed = std::fclose(file_) == 0;
  // fclose gives up the stream even when it fails; clearing the pointer keeps the destructor from
  // closing it twice.
  file_ = nullptr;
  if (!ok || !closed) {
    Discard();
    RaiseFault(fault::kWriteError);
  }
  if (!atomic_) return;
  if (inPlace_) return CommitInPlace();
  if (std::rename(writePath_.c_str(), finalPath_.c_str()) != 0) {
    Discard();
    RaiseFault(fault::kWriteError);
  }
  // Forgotten only after the rename, so a signal before it still removes the file.
  ForgetUnfinishedFile(writePath_);
}

// The new text stands whole in the replacement file (when there is one) before the old
// file is overwritten; the replacement goes only once the old file holds the new text.
void TextWriter::CommitInPlace() {
  if (!inPlace_) return;
  inPlace_ = false;
  // From here on the replacement file is the new text's safe copy: a signal that ends the
  // program (in any thread) leaves it, and so does a failed write.
  ForgetUnfinishedFile(writePath_);
  const bool keptCopy = atomic_;
  // Clearing atomic_ turns Discard into a no-op, so the destructor keeps the copy if the overwrite
  // fails; keptCopy remembers that there is one to remove on success.
  atomic_ = false;
  if (!OverwriteInPlace(finalPath_, inPlaceText_)) RaiseFault(fault::kWriteError);
  if (keptCopy) ::unlink(writePath_.c_str());
}
