# The tests' own code is built for a fast build rather than fast code: the
# device they drive is built optimised as ever, and the tests spend their
# time in it. Every test program shares one precompiled header
# (tests/support/test_pch.h).
set(KESTRUM_TEST_BUILD_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-O0;-g1>")
# Under AddressSanitizer the tests' own code goes uninstrumented: the faults
# to catch are the device's, whose code stays instrumented, and instrumenting
# the tests took half of that build.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
  list(APPEND KESTRUM_TEST_BUILD_OPTIONS -fno-sanitize=all)
endif()

function(kestrum_build_as_test_code target)
  target_compile_options(${target} PRIVATE ${KESTRUM_TEST_BUILD_OPTIONS})
  # A test's fixture in a file's anonymous namespace is no fault when the
  # file is compiled inside a unity batch.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  target_precompile_headers(${target} REUSE_FROM ktest_pch)
endfunction()

# Every test program under dir. The test libraries and the soak keep the
# build options of the device: the checks they run after every step take
# more time unoptimised than their build saves.
function(kestrum_speed_up_test_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(type STREQUAL "EXECUTABLE" AND "GTest::gtest_main" IN_LIST libraries)
      kestrum_build_as_test_code(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    kestrum_speed_up_test_targets(${subdir})
  endforeach()
endfunction()

# The benchmarks keep the build options of the code they measure and share a
# precompiled header of their own, all but the targets named after EXCEPT.
function(kestrum_speed_up_benchmarks dir)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCEPT")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target IN_LIST arg_EXCEPT)
      target_precompile_headers(${target} REUSE_FROM kbench_pch)
    endif()
  endforeach()
endfunction()
