# shellcheck shell=bash
# The sanitizers' settings for the "fuzz" build (sourced by scripts/test, fuzz and soak; the
# "fuzz" test preset sets the same): any report ends the run with an error, and leaks are
# reported except those that scripts/lsan.supp names, all of them in the system's GL driver and
# libraries, never in the game's code; scripts/ubsan.supp likewise names the one report of a
# system header (stb_image) that is left out.
# A sanitizer's stop exits with 86, a status of its own: tunerun's are 0 to 3, and a test that
# expects 1 ("content could not be loaded") must not pass on a memory fault, which by default also
# exits 1. The "debug" and "fuzz" test presets of CMakePresets.json say the same.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:strict_string_checks=1:check_initialization_order=1:exitcode=86}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:exitcode=86:suppressions=$ROOT/scripts/ubsan.supp}"
# use_tls=0: LeakSanitizer's scan of the threads' TLS blocks dies of a signal ("Tracer caught
# signal 11") on some address layouts with this glibc; the few blocks held only from TLS are the
# system libraries' own (SDL's error buffer, PulseAudio's), named in lsan.supp.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0:use_tls=0:exitcode=86}"
# The GL driver stays loaded to the end (tests/sanitizer/keep_loaded.c), so its leaks are named.
if [[ -n "${SANITIZER_BUILD_DIR:-}" && -f "$SANITIZER_BUILD_DIR/libtunerun_keep_loaded.so" ]]; then
  export LD_PRELOAD="$SANITIZER_BUILD_DIR/libtunerun_keep_loaded.so${LD_PRELOAD:+:$LD_PRELOAD}"
fi
