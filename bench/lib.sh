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
