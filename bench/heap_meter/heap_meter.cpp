// Counts the bytes the process holds on the heap and the most it held, by standing in front of
// glibc's allocator. Linked into the benchmarks' command-line programs only.
#include "heap_meter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
// glibc's own allocator entry points; the wrappers below call these, since calling malloc inside
// malloc would re-enter the wrapper.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void Add(void* p) {
  if (!p) return;
  // fetch_add returns the total before this block, so adding its usable size again gives the total
  // after it.
  const long long now = g_live.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                        static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load();
  // A failed compare_exchange_weak reloads peak, so the loop retries only while now is still
  // higher: live 180 against peak 150 stores 180, against peak 200 it stops at once.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

void Remove(void* p) {
  if (p) g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
  void* p = __libc_malloc(size);
  Add(p);
  return p;
}

void* calloc(std::size_t count, std::size_t size) {
  void* p = __libc_calloc(count, size);
  Add(p);
  return p;
}

void* realloc(void* old, std::size_t size) {
  // Measured first, since the old block cannot be measured once realloc has moved or released it.
  const long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
  void* p = __libc_realloc(old, size);
  if (p) {
    g_live.fetch_sub(before);
    Add(p);
  } else if (size == 0) {
    g_live.fetch_sub(before);
  }
  return p;
}

void free(void* p) {
  // Counted out before the free, while the block can still be measured.
  Remove(p);
  __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) {
  void* p = __libc_memalign(alignment, size);
  Add(p);
  return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  Add(p);
  *out = p;
  return 0;
}

}  // extern "C"

namespace heap_meter {

long long Live() { return g_live.load(); }
long long Peak() { return g_peak.load(); }
void ResetPeak() { g_peak.store(g_live.load()); }

}  // namespace heap_meter
