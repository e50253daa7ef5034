# shellcheck shell=bash
# Shared by scripts/play, test, fuzz, soak, web-build and web-check (sourced, not run): where the
# tree is, how many jobs, and the configure-and-build step of a preset (build/<preset>).

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build/default"
# TUNERUN_JOBS caps the parallel build and test jobs (default: every core).
JOBS="${TUNERUN_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# Configures build/<preset> the first time (with Ninja when it is there; an existing tree keeps
# the generator it was made with), then builds the given targets (all when none).
build_preset() {
  local preset="$1"
  shift
  local dir="$ROOT/build/$preset"
  if [[ ! -f "$dir/CMakeCache.txt" ]]; then
    local generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    cmake -S "$ROOT" --preset "$preset" "${generator[@]}"
  fi
  local targets=()
  local t
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$dir" -j "$JOBS" "${targets[@]}"
}

# build/default, the development build that the tests and scripts/trace-levels run (scripts/play
# builds build/play, the shipped configuration).
build_default() {
  build_preset default "$@"
}
