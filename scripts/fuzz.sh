#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) and runs each for SECONDS (default 60), as many at a time
# as there are processors, on a copy of its seed corpus. Stops at the first finding and prints the
# path of the input that reproduces it. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
[[ ${VN_SKIP_DEPS:-} == 1 ]] || bash scripts/install-deps.sh
source scripts/sanitizer-env.sh

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    targets+=("$name")
  done
fi

vn_configure_sanitizer_build
cmake --build "$VN_SANITIZE_BUILD_DIR" --target "${targets[@]/#/fuzz_}"

work="$VN_SANITIZE_BUILD_DIR/fuzz"
mkdir -p "$work/artifacts"
# Runs one target for the time given; prints its figures, or its log's end and the reproducer.
run_target() {
  local name=$1
  # New inputs go to a working corpus in the build tree; the seeds in the repository stay as they are.
  local corpus="$work/corpus/$name"
  mkdir -p "$corpus"
  local log="$work/$name.log"
  if ! "$VN_SANITIZE_BUILD_DIR/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$name-" "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    local reproducer
    reproducer=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    echo "fuzz_$name found a fault; reproducer: ${reproducer:-(none written, see $log)}" >&2
    return 1
  fi
  echo "fuzz_$name: ${seconds} s, $(grep -E '^stat::number_of_executed_units' "$log" | tr -d '\n')"
}

# One target per processor at a time; after a finding no new target starts, the running ones end.
parallel=$(nproc)
failed=0
for name in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= parallel)); do
    wait -n || failed=1
  done
  ((failed == 0)) || break
  run_target "$name" &
done
while (($(jobs -rp | wc -l) > 0)); do
  wait -n || failed=1
done
((failed == 0)) || exit 1
echo "fuzz: ${#targets[@]} targets ran ${seconds} s each without a finding"
echo "fuzz: ${#targets[@]} passed, 0 failed"
