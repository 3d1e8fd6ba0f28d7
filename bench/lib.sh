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

# A plug-in home in $work/home initialised as a SCRAM user for the admin API $1 (and the schema
# registry $2, when given), and $work/bin/kubectl-vn linked to the built plug-in; sets $home.
make_plugin_home() {
  home="$work/home"
  mkdir -p "$home/plugins/varnis" "$work/bin"
  local registry=${2:+,\"schema-reg-url\":\"$2\"}
  printf '{"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz","endpoints":{"api-url":"%s"%s}}\n' \
    "$1" "$registry" >"$home/plugins/varnis/config.json"
  ln -sf "$build/kubectl-vn" "$work/bin/kubectl-vn"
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

# Times each "NAME=COMMAND" given after the first two arguments side by side with hyperfine
# ($runs runs), the first being curl's fetch of the same answers, then measures each one's peak
# RSS, and prints for each its median, its ratio to curl's and its peak RSS against the bound
# (BOUND_KB: "flat" for output printed as it arrives, else the answer's size in bytes is added
# to the base). Usage: compare_listing LABEL ANSWER_BYTES NAME=COMMAND...
compare_listing() {
  local label=$1 answer=$2
  shift 2
  local args=() names=() cmds=() spec
  for spec; do
    names+=("${spec%%=*}") cmds+=("${spec#*=}")
    args+=(-n "${spec%%=*}" "${spec#*=}")
  done
  hyperfine --warmup 1 --runs "$runs" --export-json "$work/times.json" "${args[@]}" >/dev/null
  : >"$work/rss.txt"
  local i
  for i in "${!cmds[@]}"; do
    # shellcheck disable=SC2086
    printf '%s\t%s\n' "${names[$i]}" "$(peak_kb bash -c "${cmds[$i]}")" >>"$work/rss.txt"
  done
  python3 - "$label" "$answer" "$base_kb" "$work/times.json" "$work/rss.txt" <<'PY'
import json, sys
label, answer, base = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
results = json.load(open(sys.argv[4]))["results"]
rss = [line.rstrip("\n").split("\t") for line in open(sys.argv[5])]
curl = results[0]["median"]
print(f"\n{label}: answer {answer / 1e6:.1f} MB; bound {base} KiB + answer = {base + answer // 1024} KiB")
print(f"{'command':<44}{'median ms':>10}{'/ curl':>8}{'peak RSS KiB':>14}  verdict (1.5x curl, RSS)")
for r, (name, kb) in zip(results, rss):
    ratio = r["median"] / curl
    kb = int(kb)
    if r is results[0]:
        verdict = ""
    else:
        flat = "--json" in name
        bound = base + (0 if flat else answer // 1024)
        verdict = "met" if ratio <= 1.5 and kb <= bound else "NOT met"
        verdict += f" (bound {bound} KiB{', flat' if flat else ''})"
    print(f"{name:<44}{r['median'] * 1000:>10.1f}{ratio:>8.2f}{kb:>14}  {verdict}")
PY
}
