# Shared target conventions: warnings, library kind, include roots.

set(VMS_INC_ROOT ${CMAKE_SOURCE_DIR}/cbb/inc/core)

# How the sanitizer tree's tests run (children the tests start inherit it): the first finding ends the
# program with a failure, leaks included; known leaks of system libraries are listed in cmake/lsan.supp.
# Every report is also a file in VMS_SANITIZER_REPORTS (<tool>.<pid>), so that a finding in a child the
# test started (devsim, the client) fails the run too, even where the test never looks at how it ended.
set(VMS_SANITIZER_ENVIRONMENT "")
set(VMS_SANITIZER_REPORTS ${CMAKE_BINARY_DIR}/sanitizer-reports)
if(VMS_SANITIZE)
    file(MAKE_DIRECTORY ${VMS_SANITIZER_REPORTS})
    set(VMS_SANITIZER_ENVIRONMENT
        "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=0:log_path=${VMS_SANITIZER_REPORTS}/asan"
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=${VMS_SANITIZER_REPORTS}/ubsan"
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
endif()

# The sanitizer tree builds and runs only the test programs that tests/sanitizer-tests.txt names (chosen by what
# the instrumented runs found and what they reach: parsers, threads, teardown, the client under flows).
set(VMS_SANITIZER_TESTS "")
if(VMS_SANITIZE)
    file(STRINGS ${CMAKE_SOURCE_DIR}/tests/sanitizer-tests.txt lines REGEX "^[A-Za-z]")
    foreach(line ${lines})
        string(REGEX REPLACE "[ \t]*#.*$" "" test "${line}")
        list(APPEND VMS_SANITIZER_TESTS ${test})
    endforeach()
endif()

function(vms_set_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    target_compile_definitions(${target} PRIVATE QT_DEPRECATED_WARNINGS QT_NO_FOREACH)
endfunction()

# With Clang, the Qt headers nearly every source pulls in are precompiled once for the whole tree and reused by
# every target (Clang loads what a source uses of a 37 MB header: a page's source compiles in two thirds of the
# time). The compiler refuses a header precompiled with a Qt module macro (QT_WIDGETS_LIB, ...) its user lacks, so
# Qt Core's users get their own: a target takes the widgets header when it links Qt5::Widgets itself, test programs
# the one with the test bridge. GCC's precompiled header (200-270 MB) cost each source more to load than it saved,
# so GCC builds go without.
# A precompiled header holds the paths of the checkout, so the compiler cache cannot share what it compiled
# with another checkout: VMS_PCH=OFF for work trees that build beside a warm cache.
set(VMS_PCH_HEADER ${CMAKE_SOURCE_DIR}/cmake/vms_pch.h)
option(VMS_PCH "Precompile the Qt headers (Clang only)" ON)
set(VMS_USE_PCH OFF)
if(VMS_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(VMS_USE_PCH ON)
endif()

function(vms_add_pch name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    vms_set_flags(${name})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# Test programs' own sources compile without optimisation: a third less compile time, and what they exercise
# (the libraries, the client, the simulator, the test support) keeps the tree's optimisation. The sanitizers
# check unoptimised code as well (the faults they found in test code are still found).
set(VMS_TEST_COMPILE_OPTIONS -O0)

if(VMS_USE_PCH)
    vms_add_pch(vms_pch_core HEADERS ${VMS_PCH_HEADER} LIBS Qt5::Core)
    vms_add_pch(vms_pch_widgets HEADERS ${VMS_PCH_HEADER} LIBS Qt5::Widgets)
    vms_add_pch(vms_pch_test HEADERS ${VMS_PCH_HEADER} ${CMAKE_SOURCE_DIR}/tests/support/QtTestBridge.h
        LIBS GTest::gtest GTest::gmock Qt5::Test Qt5::Widgets Qt5::Network)
    # a precompiled header is only taken by sources of the same optimisation
    target_compile_options(vms_pch_test PRIVATE ${VMS_TEST_COMPILE_OPTIONS})
endif()

# Call after the target's own target_link_libraries.
function(vms_apply_conventions target)
    vms_set_flags(${target})
    if(NOT VMS_USE_PCH)
        return()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(libs AND "Qt5::Widgets" IN_LIST libs)
        target_precompile_headers(${target} REUSE_FROM vms_pch_widgets)
    else()
        target_precompile_headers(${target} REUSE_FROM vms_pch_core)
    endif()
endfunction()

# vms_add_library(<Name> [DEPS <targets>...])
# Sources: cbb/src/<Name>/**.cpp; public headers: cbb/inc/core/<Name>/.
function(vms_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/cbb/src/${name}/*.cpp
        ${CMAKE_SOURCE_DIR}/cbb/src/${name}/*.h
        ${CMAKE_SOURCE_DIR}/cbb/src/${name}/*.ui
        ${CMAKE_SOURCE_DIR}/cbb/src/${name}/*.qrc
        ${VMS_INC_ROOT}/${name}/*.h)
    add_library(${name} ${VMS_LIBRARY_KIND} ${srcs})
    target_include_directories(${name} PUBLIC ${VMS_INC_ROOT} PRIVATE ${CMAKE_SOURCE_DIR}/cbb/src/${name})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    vms_apply_conventions(${name})
endfunction()

# vms_heavy_test(<name>)
# A test that plays many decoders at once counts as several of ctest's jobs, so that fewer tests run beside it and
# its players are not starved. A run with fewer jobs than that (a small machine) runs it alone; a big machine
# still runs other tests beside it, which RUN_SERIAL did not allow.
set(VMS_HEAVY_TEST_JOBS 4 CACHE STRING "ctest jobs a test with many decoders counts as")
function(vms_heavy_test name)
    set_tests_properties(${name} PROPERTIES PROCESSORS ${VMS_HEAVY_TEST_JOBS})
endfunction()

# vms_add_test(<name> SOURCES <files>... LIBS <targets>... [TIMEOUT <s>] [SHARDS <n>])
# One GoogleTest program, run headless by ctest. With SHARDS, ctest runs it as n tests (<name>.1of<n>, ...) that
# each run every n-th of its cases, side by side: a program of many slow cases no longer sets the length of a
# parallel run.
function(vms_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
    # the bundle compiled once, also where a test names the .qrc itself
    list(TRANSFORM ARG_SOURCES REPLACE ".*/res/vmsres\\.qrc$" "$<TARGET_OBJECTS:vmsres>")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vms_test_support ${ARG_LIBS})
    vms_set_flags(${name})
    target_compile_options(${name} PRIVATE ${VMS_TEST_COMPILE_OPTIONS})
    # QtTest's checks fail the GoogleTest test they are in (see the header), in every source of a test.
    if(VMS_USE_PCH)
        target_precompile_headers(${name} REUSE_FROM vms_pch_test)
    else()
        target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/QtTestBridge.h)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    if(VMS_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3") # instrumented programs run two to three times slower
    endif()
    set(environment QT_QPA_PLATFORM=offscreen VMS_BUILD_DIR=${CMAKE_BINARY_DIR} VMS_SOURCE_DIR=${CMAKE_SOURCE_DIR}
        ${VMS_SANITIZER_ENVIRONMENT})
    set(tests ${name})
    if(ARG_SHARDS GREATER 1)
        set(tests "")
        foreach(shard RANGE 1 ${ARG_SHARDS})
            list(APPEND tests ${name}.${shard}of${ARG_SHARDS})
        endforeach()
    endif()
    set(shard 0)
    foreach(test ${tests})
        add_test(NAME ${test} COMMAND ${name})
        set(test_environment ${environment})
        if(ARG_SHARDS GREATER 1)
            list(APPEND test_environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${shard})
            math(EXPR shard "${shard} + 1")
        endif()
        # No COST: it would override the measured times ctest keeps (scripts/seed-test-costs), by which a
        # parallel run starts its longest tests first.
        set_tests_properties(${test} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${test_environment}")
        if(VMS_SANITIZE AND name IN_LIST VMS_SANITIZER_TESTS)
            set_tests_properties(${test} PROPERTIES LABELS sanitized)
        endif()
    endforeach()
    if(VMS_SANITIZE AND NOT name IN_LIST VMS_SANITIZER_TESTS)
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
endfunction()
