#!/usr/bin/env bash
# Start-up time and peak memory of commands that make no request: what kubectl's completion and
# scripts that ask for help, the version or the metadata pay on every call. Times side by side
# in one hyperfine run with a trivial C program (the floor any process pays on this machine);
# with a second build directory the same commands of both binaries run in the same comparison.
# Hyperfine runs each command's runs in one block, so a machine whose speed drifts between
# blocks shifts whole commands; the same commands are then also timed interleaved (every round
# runs each once, in a random order: bench/interleave.c); the medians of both are shown, and
# the verdict takes the interleaved one.
# Targets: each command within 0.3 ms of the C program and under 4 MB peak RSS (SendMetadata,
# which the host runs at every start, under 3 MB).
#
# Usage: bench/startup.sh [BUILD_DIR [BASELINE_BUILD_DIR]]   (default: build)
# Environment: VN_BENCH_RUNS (hyperfine runs and interleaved rounds, default 200).
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
runs=${VN_BENCH_RUNS:-200}
for tool in hyperfine cc python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'int main(void) { return 0; }\n' >"$work/true.c"
cc -O2 -o "$work/true-c.out" "$work/true.c"
# Programs run as installed: copied, as an install copies them. A binary as the linker left it
# is slower to map on this machine (ext4 keeps the linker's writes in small page-cache pieces:
# the same bytes started 0.3 ms later, with more page faults, than a copy of them).
install -m 755 "$work/true-c.out" "$work/true-c"
cc -O2 -o "$work/interleave" "$(dirname "$0")/interleave.c"

# A home of its own (initialised once, so no run creates files), and the binary reached through
# the names its hosts give it: kubectl-vn, kubectl's completion program, and a name without
# "kubectl" for the metadata request of the other host.
link_all() {  # DIR BINARY
  mkdir -p "$1"
  install -m 755 "$2" "$1/kubectl-vn"
  ln -s kubectl-vn "$1/kubectl_complete-vn"
  ln -s kubectl-vn "$1/orbctl-plugin-varnis"
}
link_all "$work/bin" "$build/kubectl-vn"
[[ -n $baseline ]] && link_all "$work/base" "$baseline/kubectl-vn"
export HOME=$work ORBCTL_HOME=$work LANG=C.UTF-8
"$work/bin/kubectl-vn" --version >/dev/null

names=("C program") commands=("$work/true-c")
# Whether the binary in DIR answers kubectl's completion protocol (older builds do not).
completes() { [[ $("$1/kubectl_complete-vn" topic --n 2>/dev/null | tail -1) == ":4" ]]; }
add() {  # LABEL PROGRAM ARGS...: the command of this build, and of the baseline when given
  local label=$1 program=$2
  shift 2
  names+=("$label") commands+=("$work/bin/$program $*")
  if [[ -n $baseline ]] && { [[ $program != kubectl_complete-vn ]] || completes "$work/base"; }; then
    names+=("$label (baseline)") commands+=("$work/base/$program $*")
  fi
}
add "kubectl-vn --version" kubectl-vn --version
add "kubectl-vn help" kubectl-vn help
add "kubectl-vn SendMetadata" kubectl-vn SendMetadata
add "orbctl-plugin-varnis SendMetadata" orbctl-plugin-varnis SendMetadata
add "kubectl-vn topics --f --autocomplete" kubectl-vn topics --f --autocomplete
completes "$work/bin" && add "kubectl_complete-vn topic --n" kubectl_complete-vn topic --n
add "kubectl-vn topic-create --help" kubectl-vn topic-create --help
# A command that fails before any request: the home is not initialised.
add "kubectl-vn topics (not initialised)" kubectl-vn topics

args=()
for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${commands[$i]}"); done
hyperfine -N --warmup 20 --runs "$runs" --export-json "$work/times.json" "${args[@]}"

interleaved=()
for i in "${!commands[@]}"; do
  ((i > 0)) && interleaved+=(";;")
  # shellcheck disable=SC2206
  interleaved+=(${commands[$i]})
done
"$work/interleave" "$runs" "${interleaved[@]}" >"$work/interleaved.txt"

# Peak resident set of each command: the largest of a few runs.
: >"$work/rss.txt"
for i in "${!names[@]}"; do
  peak=0
  for _ in 1 2 3 4 5; do
    # shellcheck disable=SC2086
    kb=$(/usr/bin/time -f %M ${commands[$i]} 2>&1 >/dev/null | tail -1)
    ((kb > peak)) && peak=$kb
  done
  printf '%s\t%s\n' "${names[$i]}" "$peak" >>"$work/rss.txt"
done

python3 - "$work/times.json" "$work/rss.txt" "$work/interleaved.txt" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
rss = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[2]))
interleaved = dict(zip(times, (float(line.split()[0]) for line in open(sys.argv[3]))))
floor = {"mean": times["C program"]["mean"] * 1000, "median": times["C program"]["median"] * 1000,
         "interleaved": interleaved["C program"]}
print()
print("Over C: how much longer than the C program, by hyperfine's mean and median and by the")
print("median of the interleaved runs. Hyperfine's figures move with the machine between its")
print("blocks, so the verdict takes the interleaved median: within 0.3 ms, and under 4 MB")
print("(SendMetadata under 3 MB).")
print(f"{'command':<48}{'mean ms':>8}{'± ms':>6}{'over C: mean':>13}{'median':>7}"
      f"{'interleaved':>12}{'peak RSS KiB':>13}  target (0.3 ms, 4 MB)")
for name, r in times.items():
    over = {"mean": r["mean"] * 1000 - floor["mean"],
            "median": r["median"] * 1000 - floor["median"],
            "interleaved": interleaved[name] - floor["interleaved"]}
    kib = int(rss[name])
    met = over["interleaved"] <= 0.3 and kib < (2930 if "SendMetadata" in name else 4000)
    verdict = "" if name == "C program" else ("met" if met else "NOT met")
    print(f"{name:<48}{r['mean'] * 1000:>8.2f}{r['stddev'] * 1000:>6.2f}{over['mean']:>13.2f}"
          f"{over['median']:>7.2f}{over['interleaved']:>12.2f}{kib:>13}  {verdict}")
PY
