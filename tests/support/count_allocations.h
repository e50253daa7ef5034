// Counts every heap allocation of the program that links support/count_allocations.cpp, for
// tests and benchmarks that show a step allocates nothing once warm: read AllocationCount() before
// and after.
//
// The .cpp replaces the global operator new and delete, so it is linked only into the binaries
// that count: the test binaries of tests that include this header (tests/CMakeLists.txt gives
// them binaries of their own) and the benchmarks that include it.
#pragma once

namespace testsupport {
long AllocationCount();
}  // namespace testsupport
