# shellcheck shell=bash
# Shared by scripts/play, test, web-build and web-check (sourced, not run): where the tree is,
# how many jobs, and the configure-and-build step on the "default" preset (build/default).

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build/default"
# TUNERUN_JOBS caps the parallel build and test jobs (default: every core).
JOBS="${TUNERUN_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# Configures build/default the first time (with Ninja when it is there; an existing tree keeps
# the generator it was made with), then builds the given targets (all when none).
build_default() {
  if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
    local generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    cmake -S "$ROOT" --preset default "${generator[@]}"
  fi
  local targets=()
  local t
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$BUILD_DIR" -j "$JOBS" "${targets[@]}"
}
