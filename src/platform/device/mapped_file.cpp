/*
 * Maps whole files read-only and gives resident pages back to the kernel on request. The
 * constructor either sets address and size together or leaves both at zero with a message in
 * error_; the destructor unmaps in the first case alone.
 */
#include "device/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kiln {

MappedFile::MappedFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size <= 0) {
        error_ = st.st_size <= 0 ? "empty file" : std::strerror(errno);
        close(fd);
        return;
    }
    void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (at == MAP_FAILED) {
        error_ = std::strerror(errno);
        return;
    }
    data_ = static_cast<const uint8_t*>(at);
    size_ = static_cast<size_t>(st.st_size);
}

MappedFile::~MappedFile() {
    if (data_) munmap(const_cast<uint8_t*>(data_), size_);
}

void ReleaseMappedPages(const void* data, size_t size) {
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // The start rounds up and the end down, so pages shared with neighbouring data stay. With
    // 4096-byte pages, address 5000 and size 10000 give 8192 to 12288: one page.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
    if (!data || end <= begin) return;
    // Only a hint: on failure the pages simply stay.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace kiln
