# Compiler settings and the helpers every deliverable and test uses.

add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # The system's own texts are code page 1251 bytes, as the files it writes carry them.
    add_compile_options(-fexec-charset=CP1251)
endif()

if(VELMAR_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VELMAR_FUZZ)
    # Fuzzing runs the code optimized as it ships, with the line tables its reports need.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -O1 -gline-tables-only)
    add_link_options(-fsanitize=address,undefined)
endif()

# velmar_module(<name> SOURCES ...): the deliverable lib<name>.so with hidden visibility, built from
# <name>_core, a static library with the same code that the tests link to reach internal classes.
function(velmar_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    # Subfolders add their sources to ${name}_core with target_sources.
    add_library(${name}_core STATIC "${CMAKE_SOURCE_DIR}/shared/empty.cpp" ${ARG_SOURCES})
    target_compile_options(${name}_core PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
    target_include_directories(${name}_core PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name}_core PUBLIC velmar_containers ${ARG_LIBS})
    add_library(${name} SHARED "${CMAKE_SOURCE_DIR}/shared/empty.cpp")
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_core>")
    velmar_no_undefined(${name})
endfunction()

# velmar_no_undefined(<target>): a shared library must resolve every symbol at link time, except in
# a fuzz build, which links the sanitizer and coverage runtimes into executables only.
function(velmar_no_undefined target)
    if(NOT VELMAR_FUZZ)
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()

# Compile options (a ;-list) of the test and benchmark programs alone, after the build type's. The
# sanitizer run builds them unoptimized (they are most of its compile time, and it runs no benchmark)
# while the code the tests check keeps the optimization users build it with.
set(VELMAR_TEST_OPTIONS "" CACHE STRING "Compile options of the test and benchmark programs")
# Test programs of several sources compiled as one unit each: their shared headers (GoogleTest, the
# kernel, Open CASCADE) are parsed once per program, not once per source.
option(VELMAR_UNITY_TESTS "Compile each test program's sources as one unit" ON)

# velmar_test(<name> SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
function(velmar_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${VELMAR_TEST_OPTIONS})
    if(VELMAR_UNITY_TESTS)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
    target_compile_definitions(${name} PRIVATE
        VELMAR_SAMPLES_DIR="${VELMAR_SAMPLES_DIR}"
        VELMAR_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
    velmar_register_suites(${name})
endfunction()

# velmar_register_suites(<target>): after each link, the program's suites become CTest tests (see
# GTestSuites.cmake); until it is built, one test says so.
set(VELMAR_TEST_CHUNK 10 CACHE STRING "Most cases of one suite a CTest test runs")
function(velmar_register_suites name)
    set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${name}>"
            -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" -D "CTEST_FILE=${ctest_file}"
            -D "CHUNK=${VELMAR_TEST_CHUNK}" -D TIMEOUT=60 -P "${CMAKE_SOURCE_DIR}/cmake/GTestSuites.cmake"
        BYPRODUCTS "${ctest_file}" VERBATIM)
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
    file(WRITE "${include_file}"
        "if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\nelse()\n"
        "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# velmar_fuzzer(<name> SOURCES ... LIBS ... CORPUS dir [SEEDS dir...]): a libFuzzer target and its
# two regression tests. <name>_replay runs the stored corpus and the SEEDS (real files kept outside
# the repository, used where they exist) through once; <name>_mutate runs a fixed number of mutations
# of the corpus from a fixed seed. Both give the same answer for the same commit on any machine: new
# findings come from campaigns (scripts/fuzz.sh), not from CI. The time limit per input is generous so
# that a slower machine does not fail where a faster one passes; campaigns hold the strict one.
set(VELMAR_FUZZ_MUTATIONS 1000 CACHE STRING "Mutations each fuzz target's regression test runs")
function(velmar_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS;SEEDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(velmar_fuzzers ${name})
    set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}_work")
    set(options "-timeout=60 -rss_limit_mb=2048 -print_final_stats=1")
    set(seeds "")
    foreach(dir ${ARG_SEEDS})
        string(APPEND seeds " '${dir}'")
    endforeach()
    # libFuzzer writes what it finds into its first folder: an empty one of the build tree.
    add_test(NAME ${name}_replay
        COMMAND sh -c "rm -rf '${work}_replay' && mkdir -p '${work}_replay' && \
set -- && for d in ${seeds}; do if [ -d \"$d\" ]; then set -- \"$@\" \"$d\"; fi; done && \
exec '$<TARGET_FILE:${name}>' -runs=0 ${options} '${work}_replay' '${ARG_CORPUS}' \"$@\"")
    # The count of runs includes the empty input and the corpus read before the mutations. What the
    # mutations find steers the next ones, so the run is only repeatable where nothing else does:
    # no timed rereading of the folders, and heap addresses (compared and hashed by the code under
    # test) the same in every run where the system lets a process turn their randomisation off.
    add_test(NAME ${name}_mutate
        COMMAND sh -c "rm -rf '${work}_mutate' && mkdir -p '${work}_mutate' && \
n=$(find '${ARG_CORPUS}' -type f | wc -l) && fixed= && if setarch -R true 2>/dev/null; then fixed='setarch -R'; fi && \
exec $fixed '$<TARGET_FILE:${name}>' -seed=1 -runs=$((n + 1 + ${VELMAR_FUZZ_MUTATIONS})) -reload=0 ${options} \
'${work}_mutate' '${ARG_CORPUS}'")
    set_tests_properties(${name}_replay ${name}_mutate PROPERTIES LABELS fuzz TIMEOUT 1200)
    # For the campaigns: name, executable and stored corpus, a line each (see tests/fuzz).
    set_property(GLOBAL APPEND PROPERTY VELMAR_FUZZ_TARGETS "${name} $<TARGET_FILE:${name}> ${ARG_CORPUS}")
endfunction()

# velmar_add_children([EXCEPT name...]): adds every subfolder of the current folder that has a
# CMakeLists.txt, so a new module or test folder needs no edit of its parent.
function(velmar_add_children)
    cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
    file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
    foreach(child ${children})
        if(NOT child IN_LIST ARG_EXCEPT AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
