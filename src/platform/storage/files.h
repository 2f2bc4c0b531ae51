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

// Every read has a size limit: a file bigger than maxBytes is refused
// without being read in full.
inline constexpr size_t kDefaultMaxReadBytes = 64u * 1024u * 1024u;

enum class ReadStatus {
    Ok,
    Missing,     // nothing at the path
    NotAFile,    // a folder or a device
    Unreadable,  // permissions, I/O error
    TooLarge,    // over the limit; only the limit was read
};
const char* ReadStatusName(ReadStatus status);

// Reads the whole file when it holds at most maxBytes; out is untouched
// unless the result is Ok.
ReadStatus ReadTextLimited(const std::string& path, size_t maxBytes, std::string& out);
bool ReadText(const std::string& path, std::string& out, size_t maxBytes = kDefaultMaxReadBytes);
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = kDefaultMaxReadBytes);

// Plain writes: truncate and write in place (a crash may leave a partial file).
bool WriteText(const std::string& path, std::string_view text);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Adds text at the end of the file (created when missing) in one write, so
// that a line appended before the game is killed is kept whole.
bool AppendText(const std::string& path, std::string_view text);

// Crash-safe replace: the content goes to a temporary file of a unique name
// ("<name>.tmp-XXXXXX") in the same folder, is flushed to the disk, then
// renamed over path. A crash leaves either the old file or the new one,
// never a mix; a failed write leaves the old file untouched. Whatever else
// lies in the folder (a leftover temporary, even a folder of that name)
// cannot block the replace.
bool ReplaceAtomically(const std::string& path, std::string_view content);
// The prefix of the temporary names ReplaceAtomically uses for path.
std::string TemporaryPrefixFor(const std::string& path);

// Moves a file aside under the first free name of path + suffix,
// path + suffix + ".2", ... ".99", never replacing or deleting anything.
// Returns the name taken, or "" when nothing could be moved.
std::string SetAside(const std::string& path, std::string_view suffix);

// Creates the folder when missing and tries a file in it; false, with the
// reason in why, when nothing can be written there.
bool CanWriteIn(const std::string& folder, std::string& why);

// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolder(const std::string& path);
// Deletes a file or an empty folder; true when nothing is left at path.
bool Delete(const std::string& path);
// Replaces `to` with `from` (same file system).
bool Rename(const std::string& from, const std::string& to);
// Names of the entries of a folder, sorted; empty when it is not a folder.
std::vector<std::string> ListFolder(const std::string& path);

}  // namespace kiln::files
