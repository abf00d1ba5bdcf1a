// Counts the heap by standing in front of glibc's allocator; linked into the benchmark's
// command-line program only.
#include "heap_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>

extern "C" {
// glibc exports these internal allocator entry points; the wrappers below call them, so they never
// call themselves again.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

// live counts usable block sizes, which can exceed the requested sizes; peak is the highest live
// value since the last reset.
std::atomic<long long> live{0}, peak{0};

long long size_of(void* p) { return p ? static_cast<long long>(malloc_usable_size(p)) : 0; }

void added(void* p) {
    // The block's size is added once and then added again to the value fetch_add returned, giving
    // the new total without a second load.
    const long long now = live.fetch_add(size_of(p)) + size_of(p);
    long long seen = peak.load();
    // compare_exchange_weak reloads seen when another thread changed peak, so the loop ends once
    // peak is at least now.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    added(p);
    return p;
}

void* calloc(std::size_t count, std::size_t size) {
    void* p = __libc_calloc(count, size);
    added(p);
    return p;
}

void* realloc(void* old, std::size_t size) {
    const long long before = size_of(old);
    void* p = __libc_realloc(old, size);
    // When realloc fails with a nonzero size, the old block still stands and its bytes stay
    // counted; with size 0 it counts as freed.
    if (p || size == 0) live.fetch_sub(before);
    added(p);
    return p;
}

void free(void* p) {
    live.fetch_sub(size_of(p));
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    added(p);
    return p;
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    added(p);
    *out = p;
    return 0;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    added(p);
    return p;
}

}  // extern "C"

namespace fax_bench {
long long heap_live() { return live.load(); }
long long heap_peak() { return peak.load(); }
// Sets peak to the current live value, so a later peak minus live before the work gives the bytes
// the work added.
void reset_heap_peak() { peak.store(live.load()); }
}  // namespace fax_bench
