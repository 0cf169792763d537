// Files and DOS paths. A backslash is a path separator; a path that begins with a
// backslash or a drive letter ("\Quorvix\Par\Gauss.par", "C:\Quorvix\") lies under the
// drive root, $QUORVIX_ROOT or else the home directory. Forward-slash paths are plain
// Linux paths. Opening a file for reading falls back to a case-insensitive match of the
// file name in its directory, and then, for installed data, to the installed share folder;
// a write goes to the exact name or its case-insensitive match, never to installed data.
// Text files are written with CR LF and read with CR LF or LF; Ctrl-Z ends a file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

// The host path for a DOS or Linux path as typed by the user.
std::string HostPath(const std::string& dosPath);

// The host path of an existing file for reading: the exact name, a case-insensitive match
// in its directory, or (for relative names) the same name under the installed data
// folder. Empty when none exists.
std::string FindReadablePath(const std::string& dosPath);

// The installed data folder (share/quorvix of the install prefix, or $QUORVIX_DATA).
std::string InstalledDataDir();

// The folder that holds the running program ("/usr/bin"), or empty when it cannot be known.
std::string ProgramFolder();

// The host path a write of dosPath goes to: the exact name, or else an existing file whose
// name differs from it in case only (so "QUORVIX.OPT" replaces "Quorvix.opt" as on DOS),
// or else the exact name, to be created. Installed data is never written.
std::string WritablePath(const std::string& dosPath);
// True when a write of dosPath would replace an existing file of the user's.
bool WriteReplacesFile(const std::string& dosPath);

// Creates the folder and the folders above it that are missing; false when one cannot be
// created.
bool MakeFolders(const std::string& dosPath);

bool CanOpenForReading(const std::string& dosPath);
// True if the file can be created or opened for writing; an existing file is unchanged
// and a file that did not exist is removed again.
bool CanOpenForWriting(const std::string& dosPath);

// A text file read as lines (CR LF or LF ends a line, Ctrl-Z ends the file).
class TextReader {
 public:
  // Opens the file; raises fault 2 (file not found) when it cannot be read.
  explicit TextReader(const std::string& dosPath);
  // Reads the whole text from memory, for tests.
  static TextReader FromText(std::string text);
  // Reads an open stream to its end (standard input, a pipe); fault 100 on a read error.
  static TextReader FromStream(std::FILE* stream);
  bool Eof() const { return pos_ >= text_.size(); }
  // The next line without its end; at the end of the file an empty line.
  std::string ReadLine();

 private:
  TextReader() = default;
  std::string text_;
  std::size_t pos_ = 0;
};

// A text file written with CR LF line ends. With atomic replacement the text goes to a
// new file that takes the old one's place only when Commit succeeds, so a failed write
// never destroys what was there; until then the new file is an unfinished file of the
// program (ending_signals.h). The save follows links, keeps the old file's mode and owner,
// and never replaces a device, pipe or folder (file_replacement.h). Faults: 3 when the
// file cannot be created (or is no regular file, for a replacement), 101 when a write fails.
class TextWriter {
 public:
  enum class Mode { kCreate, kAppend, kReplaceAtomically };
  TextWriter(const std::string& dosPath, Mode mode = Mode::kCreate);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void Write(const std::string& text);
  void WriteLn(const std::string& text = {});
  // Hands what was written so far to the system, so it survives a crash.
  void Flush();
  // Flushes and closes; for atomic replacement puts the new file in place.
  void Commit();
  bool IsOpen() const { return file_ != nullptr || inPlace_; }

 private:
  void OpenReplacement();
  void Discard();  // removes the new file of an atomic replacement
  void CommitInPlace();

  std::FILE* file_ = nullptr;
  std::string finalPath_;
  std::string writePath_;
  bool atomic_ = false;
  bool inPlace_ = false;  // the text is kept and written over the file at Commit
  std::string inPlaceText_;
};
