# Compiler settings shared by every target of the project.

# A compiler cache, when installed, lets the several build folders of our scripts share their work.
find_program(MORVANE_CCACHE ccache)
if(MORVANE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER "${MORVANE_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${MORVANE_CCACHE}")
endif()

# Beyond -Wall -Wextra: an override without its keyword, a function with external linkage and no
# declaration in a header (it belongs in an anonymous namespace), a cast that drops const, a switch
# case that runs into the next one without [[fallthrough]], and a format string that is not a
# literal.
set(MORVANE_WARNINGS -Wall -Wextra -Wnon-virtual-dtor -Wsuggest-override -Wmissing-declarations
    -Wcast-qual -Wimplicit-fallthrough -Wformat=2)
# Constants nobody reads are dead code; neither compiler reports them in C++ under -Wall. GCC alone
# also knows a condition repeated in an if-else chain and a logical operator whose sides are equal.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND MORVANE_WARNINGS -Wshadow=local -Wunused-const-variable=1 -Wduplicated-cond
       -Wlogical-op)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND MORVANE_WARNINGS -Wunused-const-variable)
endif()
if(MORVANE_WERROR)
  list(APPEND MORVANE_WARNINGS -Werror)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${MORVANE_WARNINGS}>")

if(MORVANE_SANITIZE)
  add_compile_options(-fsanitize=${MORVANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${MORVANE_SANITIZE})
endif()

# Optimised builds get the hardening Debian gives its own packages: checked string and memory
# functions, and every symbol bound at start-up behind a read-only relocation table.
if(NOT MORVANE_SANITIZE AND NOT MORVANE_BUILD_FUZZ)
  add_compile_definitions("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro,-z,now)
endif()

# A fuzz build instruments every library for coverage; only the fuzz targets link libFuzzer's main.
if(MORVANE_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_package(Threads REQUIRED)

# The dependency graph, read from cmake/Dependencies.txt: MORVANE_SUBSYSTEMS in its order (bottom
# up), MORVANE_USES_<subsystem> for each, and MORVANE_MODEL, the subsystems without windows.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/Dependencies.txt" dependency_lines REGEX "^[a-z-]+:")
set(MORVANE_SUBSYSTEMS "")
foreach(line ${dependency_lines})
  string(REGEX MATCH "^([a-z-]+):(.*)$" _ "${line}")
  set(key "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" uses)
  if(uses)
    string(REGEX REPLACE "[ \t]+" ";" uses "${uses}")
  endif()
  if(key STREQUAL "model")
    set(MORVANE_MODEL ${uses})
  else()
    list(APPEND MORVANE_SUBSYSTEMS ${key})
    set(MORVANE_USES_${key} ${uses})
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_LIST_DIR}/Dependencies.txt")

# morvane_subsystem_libraries(SUBSYSTEM VAR) sets VAR to the libraries of what SUBSYSTEM uses.
function(morvane_subsystem_libraries subsystem var)
  if(NOT subsystem IN_LIST MORVANE_SUBSYSTEMS)
    message(FATAL_ERROR "${subsystem} is not a subsystem of cmake/Dependencies.txt")
  endif()
  set(libraries "")
  foreach(used ${MORVANE_USES_${subsystem}})
    list(APPEND libraries morvane_${used})
  endforeach()
  set(${var} ${libraries} PARENT_SCOPE)
endfunction()

# morvane_library(NAME [SOURCES files...] [DEPENDS libraries...] [PRIVATE_DEPENDS libraries...])
# builds a subsystem library with its folder as the public include directory; the folder's name is
# the subsystem, and the library links what cmake/Dependencies.txt lets it use. DEPENDS adds other
# libraries (threads, packages), never one of ours. Without SOURCES it takes every .cpp of the
# folder. PRIVATE_DEPENDS stay invisible to the library's users' includes.
function(morvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  get_filename_component(subsystem "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  morvane_subsystem_libraries(${subsystem} graph_libraries)
  foreach(library ${ARG_DEPENDS} ${ARG_PRIVATE_DEPENDS})
    if(library MATCHES "^morvane_")
      message(FATAL_ERROR "${name} lists ${library}: the links between our libraries come from "
        "cmake/Dependencies.txt alone")
    endif()
  endforeach()
  list(APPEND ARG_DEPENDS ${graph_libraries})
  if(ARG_SOURCES OR "SOURCES" IN_LIST ARG_KEYWORDS_MISSING_VALUES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_DEPENDS)
    target_link_libraries(${name} ${scope} ${ARG_DEPENDS})
  endif()
  if(ARG_PRIVATE_DEPENDS AND scope STREQUAL "PUBLIC")
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPENDS})
  endif()
endfunction()

# morvane_test(NAME LABELS... SOURCES... LIBS...) adds one GoogleTest executable run by CTest.
# Tests run headless on SDL's dummy drivers; every suite links the shared helpers of tests/support.
function(morvane_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} morvane_test_support GTest::gtest GTest::gmock
    GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if("tsan" IN_LIST ARG_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;MORVANE_DATA_DIR=${MORVANE_DATA_DIR}"
    TIMEOUT 600)
endfunction()

# morvane_fuzz(NAME SOURCES... LIBS...) adds one libFuzzer target; its name starts with fuzz_ so that
# scripts/fuzz finds it, and seeds may sit in fuzz/seeds/<name>/.
function(morvane_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})
endfunction()

# Benchmarks are named bench_* so that scripts/bench finds them.
function(morvane_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()
