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

function(vms_set_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    target_compile_definitions(${target} PRIVATE QT_DEPRECATED_WARNINGS QT_NO_FOREACH)
endfunction()

# No precompiled headers: GCC's header of QtCore, QtGui and QtWidgets with debug information (270 MB) cost
# every source more to load than it saved (a page's source: 29 s of CPU with it, 18 s without).
function(vms_apply_conventions target)
    vms_set_flags(${target})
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

# vms_add_test(<name> SOURCES <files>... LIBS <targets>...)
# One GoogleTest program, run headless by ctest.
function(vms_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vms_test_support ${ARG_LIBS})
    vms_set_flags(${name})
    # QtTest's checks fail the GoogleTest test they are in (see the header), in every source of a test.
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/QtTestBridge.h)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    if(VMS_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3") # instrumented programs run two to three times slower
    endif()
    set(environment QT_QPA_PLATFORM=offscreen VMS_BUILD_DIR=${CMAKE_BINARY_DIR} VMS_SOURCE_DIR=${CMAKE_SOURCE_DIR}
        ${VMS_SANITIZER_ENVIRONMENT})
    # A parallel run lasts as long as its longest test: those given the longest time start first.
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT} ENVIRONMENT "${environment}")
endfunction()
