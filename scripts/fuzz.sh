#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) in the sanitizer build tree and runs them.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#     A campaign: each target runs SECONDS (default 60) from a random start (VN_FUZZ_SEED fixes
#     it) on a working corpus kept in the build tree, so that a later campaign goes on from it.
#   scripts/fuzz.sh --ci [TARGET...]
#     What CI runs, the same result for the same commit: each target replays its corpus (the seeds
#     and the kept reproducers) once, then tries VN_CI_FUZZ_RUNS inputs (default 10000) from the
#     seed VN_CI_FUZZ_SEED (default 1) on a fresh working corpus, and prints the coverage reached
#     (the same on every run, but for code that reads the clock or waits on another process: the
#     configuration files' set-aside names, the credential plug-in's pipe, the HTTP layer's socket).
#
# VN_FUZZ_JOBS targets run at a time (default: one per processor). The first finding stops the
# start of further targets (the running ones end) and prints the path of the input that
# reproduces it; keep that input in tests/fuzz/corpus/TARGET/ with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=campaign
if [[ ${1:-} == --ci ]]; then
  mode=ci
  shift
else
  seconds=${1:-60}
  shift || true
fi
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

# An absolute path: a target may run an input in another directory (command_line does), and a
# reproducer of a finding there is written under this prefix all the same.
work="$(cd "$VN_SANITIZE_BUILD_DIR" && pwd)/fuzz"
mkdir -p "$work/artifacts"
# The targets' scratch directories (and whatever a crashed target left in them) live here.
scratch=$(mktemp -d "$work/tmp.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

# Answers are kilobytes long; the length grows from the longest seed.
options=(-timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1)

# Prints a failed run's log end and the reproducer it wrote.
report_finding() {
  local name=$1 log=$2
  tail -n 60 "$log" >&2
  local reproducer
  reproducer=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
  echo "fuzz_$name found a fault; reproducer: ${reproducer:-(none written, see $log)}" >&2
}

# The figures of a run: inputs tried, and coverage (cov: edges, ft: features) at its end.
figures() {
  local log=$1
  local runs cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -oE '(cov|ft): [0-9]+' "$log" | tail -n 2 | tr '\n' ' ')
  echo "${runs:-0} inputs, ${cov% }"
}

# Runs one target for the time given on its working corpus and the seeds.
run_campaign() {
  local name=$1
  # New inputs go to a working corpus in the build tree; the seeds in the repository stay as they are.
  local corpus="$work/corpus/$name"
  mkdir -p "$corpus"
  local log="$work/$name.log"
  local seed=()
  [[ -z ${VN_FUZZ_SEED:-} ]] || seed=(-seed="$VN_FUZZ_SEED")
  if ! "$VN_SANITIZE_BUILD_DIR/tests/fuzz/fuzz_$name" -max_total_time="$seconds" "${options[@]}" \
    "${seed[@]}" -artifact_prefix="$work/artifacts/$name-" "$corpus" "tests/fuzz/corpus/$name" \
    >"$log" 2>&1; then
    report_finding "$name" "$log"
    return 1
  fi
  echo "fuzz_$name: ${seconds} s, $(figures "$log")" >"$scratch/$name.result"
}

# Replays one target's corpus, then runs a fixed number of inputs from a fixed seed.
run_ci() {
  local name=$1
  local binary="$VN_SANITIZE_BUILD_DIR/tests/fuzz/fuzz_$name" log="$work/$name.ci.log"
  local seeds="tests/fuzz/corpus/$name"
  if ! "$binary" -runs=0 "${options[@]}" -artifact_prefix="$work/artifacts/$name-" "$seeds" \
    >"$log" 2>&1; then
    report_finding "$name" "$log"
    return 1
  fi
  local replayed
  replayed=$(find "$seeds" -type f | wc -l)
  local corpus
  corpus=$(mktemp -d "$work/ci-corpus.XXXXXX")
  local status=0
  # Without address randomisation: where the heap and the stacks lie reaches the coverage (pointer
  # comparisons, stack depth), and so the inputs tried.
  # The same for the scratch directory's name.
  # Without rereading the working corpus every second (-reload): the rereading runs and allocates
  # at moments that depend on the machine's speed, which shifted the inputs tried from one run to
  # the next.
  local fixed="$work/ci-scratch-$name"
  rm -rf "$fixed"
  VN_FUZZ_SCRATCH=$fixed setarch "$(uname -m)" --addr-no-randomize "$binary" \
    -seed="${VN_CI_FUZZ_SEED:-1}" -runs="${VN_CI_FUZZ_RUNS:-10000}" -reload=0 "${options[@]}" \
    -artifact_prefix="$work/artifacts/$name-" "$corpus" "$seeds" >"$log" 2>&1 || status=1
  rm -rf "$corpus" "$fixed"
  if ((status != 0)); then
    report_finding "$name" "$log"
    return 1
  fi
  echo "fuzz_$name: replayed $replayed, then $(figures "$log")" >"$scratch/$name.result"
}

parallel=${VN_FUZZ_JOBS:-$(nproc)}
failed=0
for name in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= parallel)); do
    wait -n || failed=1
  done
  ((failed == 0)) || break
  "run_$mode" "$name" &
done
while (($(jobs -rp | wc -l) > 0)); do
  wait -n || failed=1
done
((failed == 0)) || exit 1
# In the order of the targets, whichever ended first.
for name in "${targets[@]}"; do
  cat "$scratch/$name.result"
done
if [[ $mode == ci ]]; then
  echo "fuzz: ${#targets[@]} targets replayed their corpus and ran ${VN_CI_FUZZ_RUNS:-10000} inputs" \
    "from seed ${VN_CI_FUZZ_SEED:-1} without a finding"
else
  echo "fuzz: ${#targets[@]} targets ran ${seconds} s each without a finding"
fi
echo "fuzz: ${#targets[@]} passed, 0 failed"
