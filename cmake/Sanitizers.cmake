# Sanitizer and fuzzing instrumentation for a whole build tree.
#
#   VELLORA_SANITIZERS   a -fsanitize list for every target, e.g.
#                        "address,undefined" or "thread" (see CMakePresets.json)
#   VELLORA_BUILD_FUZZ   with clang: the libraries are built for libFuzzer
#                        (fuzzer-no-link plus ASan and UBSan) and fuzz/ adds
#                        the fuzz targets; VELLORA_FUZZ_INSTRUMENT=OFF builds
#                        fuzz/'s tools plain, for measuring memory without the
#                        sanitizers' own overhead.

set(VELLORA_SANITIZERS "" CACHE STRING "Sanitizers for every target (-fsanitize list)")
option(VELLORA_FUZZ_INSTRUMENT "Instrument the fuzz build for libFuzzer" ON)

# Stack traces stay readable and UBSan findings stop the program, so a test
# or a fuzz run cannot pass over them.
function(vellora_add_sanitizers list)
  add_compile_options(-fsanitize=${list} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${list})
  if(list MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endfunction()

if(VELLORA_SANITIZERS)
  if(VELLORA_BUILD_FUZZ AND VELLORA_FUZZ_INSTRUMENT)
    message(FATAL_ERROR "VELLORA_SANITIZERS and the instrumented fuzz build exclude each other")
  endif()
  vellora_add_sanitizers("${VELLORA_SANITIZERS}")
  # Optimised a little so the suites stay quick, but assertions stay on.
  add_compile_options(-O1)
  message(STATUS "Sanitizers: ${VELLORA_SANITIZERS}")
endif()

if(VELLORA_BUILD_FUZZ AND VELLORA_FUZZ_INSTRUMENT)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz build needs clang (libFuzzer); use the 'fuzz' preset")
  endif()
  vellora_add_sanitizers("address,undefined")
  add_compile_options(-fsanitize=fuzzer-no-link)
  # The fuzz targets add -fsanitize=fuzzer themselves (fuzz/CMakeLists.txt).
  set(VELLORA_FUZZ_LINK_FLAGS -fsanitize=fuzzer CACHE INTERNAL "")
  message(STATUS "Fuzz build: libFuzzer with ASan and UBSan")
endif()
