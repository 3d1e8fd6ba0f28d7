# Shared by the whole-process comparisons in this folder (sourced, not run).

# Fails unless every tool given is on PATH or executable.
need_tools() {
  for tool; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
  done
}

# Starts a helper server that writes its port to $work/port (it gets that path as its last
# argument); sets $server (its pid) and $port.
start_server() {
  "$@" "$work/port" &
  server=$!
  for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
  port=$(cat "$work/port")
}

# $work/bin/kubectl-vn linked to the built plug-in, and $work/base/kubectl-vn to the baseline's
# when $baseline (a second build directory) is set.
link_plugins() {
  mkdir -p "$work/bin"
  ln -sf "$build/kubectl-vn" "$work/bin/kubectl-vn"
  if [[ -n ${baseline:-} ]]; then
    mkdir -p "$work/base"
    ln -sf "$baseline/kubectl-vn" "$work/base/kubectl-vn"
  fi
}

# A plug-in home in $work/home initialised as a SCRAM user for the admin API $1 (and the schema
# registry $2, when given), and the plug-ins linked (link_plugins); sets $home.
make_plugin_home() {
  home="$work/home"
  mkdir -p "$home/plugins/varnis"
  local registry=${2:+,\"schema-reg-url\":\"$2\"}
  printf '{"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz","endpoints":{"api-url":"%s"%s}}\n' \
    "$1" "$registry" >"$home/plugins/varnis/config.json"
  link_plugins
}

# Fails unless command $1 prints $2 lines and command $3 prints $4 lines.
check_lines() {
  local first second
  first=$(eval "$1" | wc -l)
  second=$(eval "$3" | wc -l)
  if ((first != $2 || second != $4)); then
    echo "unexpected output: $first lines (want $2) and $second lines (want $4)" >&2
    exit 1
  fi
}

# Peak resident set of one command, in KiB.
peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}

# The process's base when it has libcurl loaded, in KiB: a table's peak RSS may be this plus the
# answer once.
base_kb=13312

# Times each "NAME=COMMAND" given after the first two arguments side by side, the first being
# curl's fetch of the same answers: with hyperfine ($runs runs, each command's in one block), and
# interleaved (bench/interleave.c: every round runs each command once, in a random order, so a
# machine whose load drifts slows all of them alike; each command runs under bash -c, whose own
# start, timed in the same rounds, is taken off). With $baseline set, every command of the plug-in
# runs also with the baseline's build ("NAME (baseline)"). Then measures each one's peak RSS (the
# largest of three runs), and prints for each its medians, the interleaved quartiles, its ratio to
# curl's (interleaved) and its peak RSS against the bound (BOUND_KB: "flat" for output printed as
# it arrives, else the answer's size in bytes is added to the base). The verdict takes the
# interleaved ratio. Usage: compare_listing LABEL ANSWER_BYTES NAME=COMMAND...
compare_listing() {
  local label=$1 answer=$2
  shift 2
  local args=() names=() cmds=() spec
  for spec; do
    names+=("${spec%%=*}") cmds+=("${spec#*=}")
    if [[ -n ${baseline:-} && ${spec#*=} == *"$work/bin/kubectl-vn"* ]]; then
      names+=("${spec%%=*} (baseline)") cmds+=("${spec#*=}")
      cmds[-1]=${cmds[-1]//"$work/bin/kubectl-vn"/"$work/base/kubectl-vn"}
    fi
  done
  local i interleaved=() shell
  shell=$(command -v bash)
  for i in "${!cmds[@]}"; do
    args+=(-n "${names[$i]}" "${cmds[$i]}")
    interleaved+=("$shell" -c "${cmds[$i]}" ";;")
  done
  interleaved+=("$shell" -c :)
  [[ -x $work/interleave ]] || cc -O2 -o "$work/interleave" "$(dirname "${BASH_SOURCE[0]}")/interleave.c"
  hyperfine --warmup 1 --runs "$runs" --export-json "$work/times.json" "${args[@]}" >/dev/null
  "$work/interleave" "$runs" "${interleaved[@]}" >"$work/interleaved.txt"
  : >"$work/rss.txt"
  for i in "${!cmds[@]}"; do
    local peak=0 kb _
    for _ in 1 2 3; do
      kb=$(peak_kb bash -c "${cmds[$i]}")
      ((kb > peak)) && peak=$kb
    done
    printf '%s\t%s\n' "${names[$i]}" "$peak" >>"$work/rss.txt"
  done
  python3 - "$label" "$answer" "$base_kb" "$work/times.json" "$work/rss.txt" \
    "$work/interleaved.txt" <<'PY'
import json, sys
label, answer, base = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
results = json.load(open(sys.argv[4]))["results"]
rss = [line.rstrip("\n").split("\t") for line in open(sys.argv[5])]
rounds = [[float(x) for x in line.split()] for line in open(sys.argv[6])]
shell = rounds.pop()[0]  # bash -c's own start
curl = rounds[0][0] - shell
print(f"\n{label}: answer {answer / 1e6:.1f} MB; bound {base} KiB + answer = {base + answer // 1024} KiB")
print(f"{'command':<44}{'hyperfine':>10}{'interleaved':>12}{'q1-q3 ms':>18}{'/ curl':>7}"
      f"{'peak RSS KiB':>13}  verdict (1.5x curl, RSS)")
for r, (name, kb), (median, q1, q3) in zip(results, rss, rounds):
    ratio = (median - shell) / curl
    kb = int(kb)
    if r is results[0]:
        verdict = ""
    else:
        flat = "--json" in name
        bound = base + (0 if flat else answer // 1024)
        missed = [what for what, over in (("time", ratio > 1.5), ("RSS", kb > bound)) if over]
        verdict = f"NOT met: {' and '.join(missed)}" if missed else "met"
        verdict += f" (bound {bound} KiB{', flat' if flat else ''})"
    spread = f"{q1 - shell:.1f}-{q3 - shell:.1f}"
    print(f"{name:<44}{r['median'] * 1000:>10.1f}{median - shell:>12.1f}{spread:>18}{ratio:>7.2f}"
          f"{kb:>13}  {verdict}")
print(f"(bash -c start taken off the interleaved medians: {shell:.1f} ms; load: "
      f"{open('/proc/loadavg').read().split()[0]})")
PY
}
