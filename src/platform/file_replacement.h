// What a save of a name replaces, and how. A symbolic link is followed to the file it
// points to; a name that stands for something other than a regular file (a device, a pipe,
// a folder, a socket) is never written. A regular file is replaced by a new file that keeps
// its mode (and owner where the system allows), put in its place by renaming. A file with
// other hard links is overwritten in place, so every name keeps showing the same file; so
// is a file whose folder takes no new file. The new text is first written whole to the
// replacement file "NAME.new~" beside the file; one left over from an ended run is removed
// first. A kill at any moment leaves the old file whole or the new one: at the name, or,
// while a linked file is being overwritten in place, in the replacement file.
#pragma once

#include <sys/types.h>

#include <string>

struct ReplacementPlan {
  enum class Kind { kNew, kRename, kInPlace, kRefused };
  Kind kind = Kind::kRefused;
  std::string target;       // the file written: the name with its links followed
  std::string replacement;  // target + ".new~"
  mode_t mode = 0;          // the old file's permission bits (kRename, kInPlace)
  uid_t owner = 0;
  gid_t group = 0;
};

// The file a name's links lead to (the name itself when it is no link); a dangling link
// leads to the file it would create.
std::string FollowLinks(const std::string& path);

// How a save of the host path goes.
ReplacementPlan PlanReplacement(const std::string& path);

// Creates the replacement file afresh (removing a leftover) with the old file's owner and
// mode, or the usual mode of a new file; -1 when the folder takes no new file.
int CreateReplacementFile(const ReplacementPlan& plan);

// Writes text over the target in place and syncs it; the ending signals wait meanwhile in
// the calling thread. False on a failed write.
bool OverwriteInPlace(const std::string& target, const std::string& text);
