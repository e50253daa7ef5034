// scripts/sanitizer-env.sh (and the sanitizer presets' test settings): a sanitizer's stop exits
// with a status of its own, 86, so that a test expecting tunerun's exit 1 ("content could not be
// loaded") cannot pass on a memory fault, which by default exits 1 as well. In the sanitizer
// build a child process makes each kind of fault; elsewhere there is nothing to stop and the test
// is skipped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TUNERUN_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TUNERUN_TEST_SANITIZED 1
#endif

namespace {

#ifdef TUNERUN_TEST_SANITIZED
// The exit status of a child that runs `fault`.
int StatusOfAChildThat(void (*fault)()) {
    const pid_t child = ::fork();
    if (child == 0) {
        fault();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

volatile int g_sink = 0;

void WriteOutOfBounds() {
    int* block = new int[4];
    volatile int at = 4;
    block[at] = 1;
    g_sink = block[0];
    delete[] block;
}

void OverflowASignedInt() {
    volatile int big = INT_MAX;
    g_sink = big + 1;
}
#endif

TEST(SanitizerExitCode, AStopExitsWithEightySixNotOne) {
#ifndef TUNERUN_TEST_SANITIZED
    GTEST_SKIP() << "not a sanitizer build";
#else
    if (!std::getenv("ASAN_OPTIONS") || !std::getenv("UBSAN_OPTIONS"))
        GTEST_SKIP() << "run under scripts/sanitizer-env.sh or the fuzz test preset";
    EXPECT_EQ(StatusOfAChildThat(&WriteOutOfBounds), 86) << "AddressSanitizer";
    EXPECT_EQ(StatusOfAChildThat(&OverflowASignedInt), 86) << "UndefinedBehaviorSanitizer";
#endif
}

}  // namespace
