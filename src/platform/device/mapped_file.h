#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kiln {

// A file's bytes mapped read-only into memory: nothing is copied, and only
// the pages actually read are loaded (a font's tables, not its whole file).
class MappedFile {
public:
    // On failure ok() is false and error() says why.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool ok() const { return data_ != nullptr; }
    const std::string& error() const { return error_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    std::string error_;
};

// Gives back the resident pages lying wholly in [data, data + size) of a
// read-only file mapping (a MappedFile, the program's own read-only data):
// a later read loads them again from the file. Never for writable or
// anonymous memory: its pages would come back zeroed.
void ReleaseMappedPages(const void* data, size_t size);

}  // namespace kiln
