#pragma once

// How many times slower the sanitizers' build runs than the program a player runs: unoptimised,
// every access checked. Limits of time in tests are multiplied by it, so that there they only tell
// bounded work from a freeze.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int sanitizerSlowdown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int sanitizerSlowdown = 10;
#else
constexpr int sanitizerSlowdown = 1;
#endif
#else
constexpr int sanitizerSlowdown = 1;
#endif
