# A clean build compiles the sources of each library and test program in batches (a
# unity build): the files of one folder share the heavy Qt, GoogleTest and standard
# headers, and the inline functions and templates of those headers that every file
# uses, so they are parsed and compiled once per batch instead of once per file. A
# file listed under SEPARATE keeps its own translation unit, because its file-local
# names would clash with another file's in one batch.
# A test program's batches are twice a library's: its files use the same toolkit
# and test headers through and through, and are many (two batches of 8 cost a fifth
# more than one of 16); a library's keep more of its units apart for an edit.
option(KVT_UNITY_BUILD "Compile the sources of each target in batches" ON)
set(KVT_LIBRARY_BATCH 8)
set(KVT_TEST_BATCH 16)
function(kvt_batch_sources name size)
  if(KVT_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
    foreach(file ${ARGN})
      set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${file} TARGET_DIRECTORY ${name}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
endfunction()

# The code of a test program (its tests, not the libraries it tests): batched as
# above, and, outside a Debug build, compiled with -Og: a test's own code only calls
# the libraries and compares, and -Og compiles it in three fifths of the time -O2
# takes. The libraries keep the build type's optimisation, which the tests' speed
# and the benchmarks' figures rest on.
function(kvt_test_code name)
  kvt_batch_sources(${name} ${KVT_TEST_BATCH} ${ARGN})
  target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
endfunction()

# One static library per subsystem folder; sources are listed by the folder.
function(kvt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SEPARATE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  kvt_batch_sources(${name} ${KVT_LIBRARY_BATCH} ${ARG_SEPARATE})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# The tests that run in a process of their own: the walks through every window, the
# screenshot tests and the end-to-end demo runs, which open many windows, start
# servers and programs, and take most of a program's time. Every other test of a
# program runs in one process with the rest: a test program's start (a
# QApplication and its fixtures, for most) costs more than most of its tests.
set(KVT_OWN_PROCESS_TESTS
    "Languages/Walk*:Languages/HebrewLabels.*:*/EveryWindow.*:*Shots*:DemoFeatures*:FreshInstallation.*:UpdateEndToEnd.*")

# One GoogleTest executable per subsystem folder, run through CTest offscreen: one
# CTest test named after the program for the tests that share its process, and one
# for each test of KVT_OWN_PROCESS_TESTS.
# Each of these keeps a processor busy, and counts for two of CTest's slots (the
# PROCESSORS property); the tests on a desktop of their own (tests/desktop) mostly
# wait for their X server and window manager and count for one, so that `make test`
# (ctest -j twice the jobs) runs two of them where it would run one of these.
# COST orders the heavy programs first (CTest starts the costliest first), so that
# no long program starts last and runs alone.
function(kvt_test name)
  cmake_parse_arguments(ARG "QT" "COST" "SOURCES;DEPS;SEPARATE" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 10)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  kvt_test_code(${name} ${ARG_SEPARATE})
  if(ARG_QT)
    # Tests that create widgets need a QApplication before the first test runs, with
    # the program's style.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/qt_test_main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} kvt_platform_ui GTest::gtest GTest::gmock Qt6::Widgets)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_filter=-${KVT_OWN_PROCESS_TESTS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1500 PROCESSORS 2
                                          COST ${ARG_COST})
  include(GoogleTest)
  gtest_discover_tests(${name}
    TEST_FILTER ${KVT_OWN_PROCESS_TESTS}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" PROCESSORS 2
    DISCOVERY_TIMEOUT 60)
endfunction()
