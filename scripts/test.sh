#!/usr/bin/env bash
# Installs what is missing, configures, builds (warnings as errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Whitespace: no trailing blanks and a final line break in every tracked text file.
if git rev-parse --git-dir >/dev/null 2>&1; then
  bad=0
  while IFS= read -r -d '' f; do
    [[ -s $f ]] || continue
    if grep -nE '[[:blank:]]+$' "$f" >/dev/null; then
      echo "$f: trailing blanks" >&2
      bad=1
    fi
    if [[ $(tail -c1 "$f" | od -An -tx1 | tr -d ' ') != 0a ]]; then
      echo "$f: no final line break" >&2
      bad=1
    fi
  done < <(git ls-files -z -- '*.cpp' '*.cc' '*.h' '*.sh' '*.md' '*.txt' '*.js' '*.json' ':!**/package-lock.json')
  ((bad == 0)) || exit 1
fi

build=${BUILD_DIR:-build}
# Debug information at level 1 (functions and line tables: backtraces still name file and line):
# full information of the template-heavy tests doubles their compile time.
cmake -S . -B "$build" -G Ninja -DVN_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build"
bash scripts/tidy.sh "$build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
