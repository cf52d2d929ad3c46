// Preloaded into a program: every call of the C allocator's functions adds
// a line naming the function to the file GEN4_ALLOC_LOG, at once (a
// program that ends with _exit runs no destructor that could report a
// count later), and is then served by the C library's own allocator.
//
// No C library header that declares the allocator is included: these are
// the definitions.
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>

extern "C" {
char* getenv(const char* name) noexcept;
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
void __libc_free(void* block) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
}

namespace {

void note(const char* function) {
    const int saved = errno;
    const char* log = getenv("GEN4_ALLOC_LOG");
    if (log != nullptr) {
        const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            std::size_t length = 0;
            while (function[length] != '\0') {
                ++length;
            }
            (void)!write(fd, function, length);
            (void)!write(fd, "\n", 1);
            close(fd);
        }
    }
    errno = saved;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    note("malloc");
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    note("calloc");
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
    note("realloc");
    return __libc_realloc(block, size);
}

void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept {
    note("reallocarray");
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(block, count * size);
}

void free(void* block) noexcept {
    if (block != nullptr) {
        note("free");
    }
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    note("memalign");
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    note("aligned_alloc");
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    note("posix_memalign");
    void* const block = __libc_memalign(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    *out = block;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    note("valloc");
    return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}

}  // extern "C"
