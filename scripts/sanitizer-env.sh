# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: the compiler of the sanitizer build tree and
# the options of the sanitizer runtimes (first finding ends the process, leaks included).
export CC=${VN_SANITIZE_CC:-clang-16}
export CXX=${VN_SANITIZE_CXX:-clang++-16}
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export VN_SANITIZE_BUILD_DIR=${VN_SANITIZE_BUILD_DIR:-build-san}

# Configures the sanitizer build tree (the libraries built with coverage for the fuzz targets too).
# Line tables only: the reports name file and line, and the build is faster than with full debug
# information.
vn_configure_sanitizer_build() {
  cmake -S . -B "$VN_SANITIZE_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DVN_FUZZ=ON -DVN_STATIC_DEPS=OFF -DVN_BUILD_BENCH=OFF >/dev/null
}
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer || true)}
