/*
 * Reads, writes and moves whole files through POSIX calls and turns failures into return values.
 * The readers all end in ReadTextLimited, which enforces the size limit, and the writers all end
 * in WriteAll. ReplaceAtomically and SetAside also sync the parent folder after their rename,
 * since the new name is an entry of that folder and not part of the file.
 */
#include "storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace kiln::files {
namespace fs = std::filesystem;

namespace {
// Writes all of data to fd, retrying short writes and interruptions.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        // A short write moves on by what was taken: 100 bytes with 60 written leaves 40 for the
        // next turn.
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFile(const std::string& path, const char* data, size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data, size);
    // close stands left of && so that it runs even after a failed write. Its result counts too,
    // because some file systems report a write error only at close.
    ok = (::close(fd) == 0) && ok;
    return ok;
}

// Makes a rename durable: the folder entry itself must reach the disk.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

std::string JoinPath(std::string_view first, std::string_view second) {
    if (first.empty()) return std::string(second);
    if (second.empty()) return std::string(first);
    if (second.front() == '/') return std::string(second);
    std::string out(first);
    if (out.back() != '/') out += '/';
    out += second;
    return out;
}

std::string ParentPath(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

const char* ReadStatusName(ReadStatus status) {
    switch (status) {
        case ReadStatus::Ok: return "read";
        case ReadStatus::Missing: return "missing";
        case ReadStatus::NotAFile: return "not a file";
        case ReadStatus::Unreadable: return "unreadable";
        case ReadStatus::TooLarge: return "over its size limit";
    }
    return "unreadable";
}

ReadStatus ReadTextLimited(const std::string& path, size_t maxBytes, std::string& out) {
    // Non-blocking, so that a pipe in the file's place cannot hang the read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // ENOTDIR means that a parent in the path is not a folder, so nothing can lie at the path and
    // it counts as missing.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return ReadStatus::Unreadable;
    }
    // Checked on the open descriptor rather than on the path, so the answer is about the very file
    // that is read below.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadStatus::NotAFile;
    }
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return ReadStatus::TooLarge;
    }
    // The file may grow while it is read: never take more than the limit.
    std::string text;
    // The extra byte lets the end of the file show without growing the buffer: 10 bytes get a
    // buffer of 11, and the second read finds room and returns 0.
    text.resize(static_cast<size_t>(info.st_size) + 1);
    size_t have = 0;
    while (true) {
        if (have == text.size()) {
            // A full buffer larger than the limit proves that the file is too big; the check after
            // the loop then reports TooLarge.
            if (text.size() > maxBytes) break;
            // Growth stops at one byte over the limit, enough to detect an excess. A full buffer
            // of 11 bytes grows to 4118 when the limit allows it.
            text.resize(std::min(maxBytes + 1, text.size() * 2 + 4096));
        }
        ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return ReadStatus::Unreadable;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    if (have > maxBytes) return ReadStatus::TooLarge;
    text.resize(have);
    // The output is assigned only here, after the last possible failure, which keeps it untouched
    // on every other path.
    out = std::move(text);
    return ReadStatus::Ok;
}

bool ReadText(const std::string& path, std::string& out, size_t maxBytes) {
    return ReadTextLimited(path, maxBytes, out) == ReadStatus::Ok;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
    std::string text;
    if (!ReadText(path, text, maxBytes)) return false;
    out.assign(text.begin(), text.end());
    return true;
}

bool WriteText(const std::string& path, std::string_view text) {
    return WriteFile(path, text.data(), text.size());
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteFile(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string TemporaryPrefixFor(const std::string& path) {
    return path + ".tmp-";
}

bool AppendText(const std::string& path, std::string_view text) {
    // O_APPEND makes the system place each write at the current end of the file, even when
    // something else has appended meanwhile.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text.data(), text.size());
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool ReplaceAtomically(const std::string& path, std::string_view content) {
    std::string temporary = TemporaryPrefixFor(path) + "XXXXXX";
    // mkostemp replaces the six X characters inside the string itself, so temporary holds the real
    // name from here on.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp creates the file for its owner alone; this gives it the mode that the plain writes
    // ask for.
    bool ok = ::fchmod(fd, 0644) == 0;
    ok = ok && WriteAll(fd, content.data(), content.size());
    // The content must be on the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The replace has already taken place, so a failed folder sync does not turn the result into
    // false.
    SyncFolder(ParentPath(path));
    return true;
}

namespace {
// Renames without ever replacing what is at `to`.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two codes lead to the fallback. Others, such as EEXIST, go back to the caller,
    // and SetAside reads errno to choose its next step.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: a hard link cannot replace either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    // When the old name cannot be removed, the new link is taken away again, so the file does not
    // stay under two names.
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return false;
    }
    return true;
}
}  // namespace

std::string SetAside(const std::string& path, std::string_view suffix) {
    for (int n = 1; n <= 99; ++n) {
        std::string name = path + std::string(suffix);
        // With the suffix ".corrupt", save.json becomes save.json.corrupt, then
        // save.json.corrupt.2 if the first name is taken.
        if (n > 1) name += "." + std::to_string(n);
        if (RenameNoReplace(path, name)) {
            SyncFolder(ParentPath(path));
            return name;
        }
        // Only a name that is taken is worth another try; a missing source, for example, would
        // fail the same way for each number.
        if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR) return "";
    }
    return "";
}

bool CanWriteIn(const std::string& folder, std::string& why) {
    if (!CreateFolder(folder)) {
        why = Exists(folder) ? "not a folder" : "cannot be created";
        return false;
    }
    std::string probe = JoinPath(folder, ".write-test-XXXXXX");
    // Creating a real file also catches what permission bits do not show, such as a read-only
    // mount.
    int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool CreateFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The folder's presence decides the result, so one that already existed counts as success.
    return IsFolder(path);
}

bool Delete(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    // Deleting something that was not there also succeeds, as nothing is left at the path.
    return !Exists(path);
}

bool Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    // Errors go to ec instead of being thrown; one in mid-listing ends the loop and the names
    // found so far are returned.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kiln::files
