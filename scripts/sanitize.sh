#!/usr/bin/env bash
# Builds every test program, the end-to-end tests, the simulator and the demo's binary with
# AddressSanitizer and UndefinedBehaviorSanitizer (and the fuzz targets beside them), and runs the
# whole test suite on that build: any finding ends the process that made it, so its test fails.
# Arguments go to ctest (e.g. -R e2e).
set -euo pipefail
cd "$(dirname "$0")/.."
[[ ${VN_SKIP_DEPS:-} == 1 ]] || bash scripts/install-deps.sh
source scripts/sanitizer-env.sh

vn_configure_sanitizer_build
cmake --build "$VN_SANITIZE_BUILD_DIR"
# The tests that bound a command's memory run in the normal build only: here the sanitizer's
# shadow memory and quarantine would be measured, and the runtime cannot start under their
# address-space limit.
measured='DamagedFileTest.NestingBeyondTheLimitSetsTheFileAside:SpecialFileTest.*:AnswerSizeTest.*'
measured+=':TimeOutTest.*:YamlAnswerTest.AliasLoopsBlowUpsAndDeepNestingAreDecodeFailures'
measured+=':PromptTest.AnEndlessAnswerLineEndsThePrompt:SchemasArchiveMemoryTest.*'
measured+=':SpecialFilesTest.AllocationFailureEndsWithOneLineAndStatusOne'
measured+=':ListingMemoryTest.*'
export GTEST_FILTER=${GTEST_FILTER:-"-$measured"}
ctest --test-dir "$VN_SANITIZE_BUILD_DIR" --output-on-failure -j"$(nproc)" "$@"
