#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Whole-file access to the local file system. Nothing here throws: every
// operation reports success as a bool and leaves its output untouched on failure.
namespace kiln::files {

// Joins with a single '/'; an absolute second part replaces the first.
std::string JoinPath(std::string_view first, std::string_view second);
// The folder part of a path ("" for a bare name, "/" for a root entry).
std::string ParentPath(std::string_view path);

bool Exists(const std::string& path);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);

bool ReadText(const std::string& path, std::string& out);
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out);

// Plain writes: truncate and write in place (a crash may leave a partial file).
bool WriteText(const std::string& path, std::string_view text);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Crash-safe replace: the content goes to TemporaryPathFor(path) in the same
// folder, is flushed to the disk, then renamed over path. A crash leaves
// either the old file or the new one, never a mix; a stale temporary file
// may remain and is overwritten by the next replace.
bool ReplaceAtomically(const std::string& path, std::string_view content);
std::string TemporaryPathFor(const std::string& path);

// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolder(const std::string& path);
// Deletes a file or an empty folder; true when nothing is left at path.
bool Delete(const std::string& path);
// Replaces `to` with `from` (same file system).
bool Rename(const std::string& from, const std::string& to);
// Names of the entries of a folder, sorted; empty when it is not a folder.
std::vector<std::string> ListFolder(const std::string& path);

}  // namespace kiln::files
