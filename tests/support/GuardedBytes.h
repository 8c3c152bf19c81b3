#pragma once
// Bytes that end right before a page the process may not touch, so a read past their end
// crashes at once instead of going unnoticed.

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

namespace testsupport {

class GuardedBytes {
public:
    explicit GuardedBytes(std::string_view bytes) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t pages = (bytes.size() + page - 1) / page + 1;
        size_ = pages * page;
        void* memory = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::runtime_error("cannot map memory for guarded bytes");
        base_ = static_cast<char*>(memory);
        char* guard = base_ + size_ - page;
        if (mprotect(guard, page, PROT_NONE) != 0)
            throw std::runtime_error("cannot protect the guard page");
        data_ = guard - bytes.size();
        std::memcpy(data_, bytes.data(), bytes.size());
        length_ = bytes.size();
    }
    ~GuardedBytes() { munmap(base_, size_); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    std::string_view View() const { return {data_, length_}; }

private:
    char* base_ = nullptr;
    size_t size_ = 0;
    char* data_ = nullptr;
    size_t length_ = 0;
};

} // namespace testsupport
