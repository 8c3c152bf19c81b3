// The address sanitizer's defaults for every test program; ASAN_OPTIONS adds to them.
//
// The sanitizer follows __tls_get_addr to record the thread-local blocks of libraries loaded
// at run time, and on this C library it misreads a block's bounds from the heap around it
// (the graphics driver's thread-locals live in such blocks). The leak checker then scanned a
// garbage range at exit and crashed, now and then, after every test had passed. The blocks are
// the loader's own allocations, which the leak checker scans anyway, so nothing is lost by not
// following the call.
#if defined(__SANITIZE_ADDRESS__)
#define PELORIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELORIN_ASAN 1
#endif
#endif

#if defined(PELORIN_ASAN)
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
