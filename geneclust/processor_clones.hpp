// Functions built once per kind of processor, the best one chosen as the program loads.
#pragma once

// The code that chooses runs before ThreadSanitizer is ready and would crash under it, so a
// build for that sanitizer gets the portable version alone.
#if defined(__SANITIZE_THREAD__)
#define GENECLUST_CLONES(...)
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GENECLUST_CLONES(...)
#endif
#endif
#ifndef GENECLUST_CLONES
#define GENECLUST_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#endif
