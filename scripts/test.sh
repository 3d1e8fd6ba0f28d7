#!/usr/bin/env bash
# Installs what is missing, configures, builds (warnings as errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Whitespace: no trailing blanks, every text file ends with a line break.
bad=$(git ls-files -z -- '*.cpp' '*.h' '*.txt' '*.sh' '*.md' '*.json' '*.js' 2>/dev/null |
  xargs -0 -r awk 'FNR==1 && NR>1 && prev !~ /\n$/ {} /[ \t]$/ {print FILENAME": "FNR": trailing blank"}' 2>/dev/null || true)
for f in $(git ls-files -- '*.cpp' '*.h' '*.sh' '*.md' '*.json' '*.js' 2>/dev/null); do
  [[ -s $f && $(tail -c1 "$f" | od -An -c | tr -d ' ') != '\n' ]] && bad+=$'\n'"$f: no final line break"
done
if [[ -n ${bad//[$'\n']/} ]]; then
  echo "$bad" >&2
  exit 1
fi

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DVN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
