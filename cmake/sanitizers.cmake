# Sanitizer and fuzzing builds: scripts/sanitize.sh and scripts/fuzz.sh configure a build tree of
# their own with these options (the normal build sets neither).
option(VN_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VN_FUZZ "Also build the libFuzzer targets of tests/fuzz (Clang only; implies VN_SANITIZE)" OFF)

if(VN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VN_FUZZ needs Clang: libFuzzer is part of Clang's runtime")
  endif()
  set(VN_SANITIZE ON CACHE BOOL "" FORCE)
endif()

if(VN_SANITIZE)
  # The sanitizer runtimes need the libraries linked the ordinary (shared) way.
  set(VN_STATIC_DEPS OFF CACHE BOOL "Link every library but libc statically" FORCE)
  # Every object, tests and tools included. No recovery: the first finding ends the process with
  # a report, so a test or a fuzz run fails on it. The library's own checks (bounds of [] on
  # containers and views, empty optionals) are on too.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                      -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VN_FUZZ)
  # Coverage feedback from every library the targets link, not only from the targets.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Debian's Clang 16 compiles libstdc++ 12's <expected> but still announces concepts at the C++20
# draft level, which that header checks; announce the final level so that Result compiles.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#include <expected>\nint main() { std::expected<int, int> e = 1; return *e - 1; }"
                          VN_HAVE_EXPECTED)
if(NOT VN_HAVE_EXPECTED AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"
   AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 16)
  add_compile_options(-U__cpp_concepts -D__cpp_concepts=202002L)
  set(CMAKE_REQUIRED_FLAGS "-U__cpp_concepts -D__cpp_concepts=202002L")
  check_cxx_source_compiles("#include <expected>\nint main() { std::expected<int, int> e = 1; return *e - 1; }"
                            VN_HAVE_EXPECTED_WITH_CONCEPTS)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT VN_HAVE_EXPECTED_WITH_CONCEPTS)
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot compile <expected>")
  endif()
endif()
