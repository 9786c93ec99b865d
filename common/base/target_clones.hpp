// Kernels built for several instruction sets, the best one chosen when the program starts.
// Every clone computes exactly what the plain code computes (contraction into FMA is off for the
// whole build); a clone only runs more lanes at once. Under ThreadSanitizer, whose runtime is not
// ready when the choosing code runs, each kernel is built once for the default target.
#pragma once

#if defined(GENECLUST_TSAN)
#define GENECLUST_CLONES(...)
#else
#define GENECLUST_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#endif
