# Build options and warnings. Warnings are errors only where a developer or
# CI asks for it (ZAFIREK_WERROR, set by the developer and CI presets): a
# packager's build with another compiler must never fail on a new warning.
include_guard(GLOBAL)

option(ZAFIREK_WERROR "Treat compiler warnings as errors (developer and CI presets)" OFF)
option(ZAFIREK_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
option(ZAFIREK_FUZZ "Build the libFuzzer targets of tests/fuzz (clang only)" OFF)

# ON: build them (GoogleTest / Google Benchmark required); OFF: never;
# AUTO: build them when the library is found.
set(ZAFIREK_TESTS AUTO CACHE STRING "Build the unit and end-to-end tests: ON, OFF or AUTO")
set(ZAFIREK_BENCH AUTO CACHE STRING "Build the benchmarks: ON, OFF or AUTO")
set_property(CACHE ZAFIREK_TESTS PROPERTY STRINGS ON OFF AUTO)
set_property(CACHE ZAFIREK_BENCH PROPERTY STRINGS ON OFF AUTO)

# zafirek_wanted(<option> <package>): sets <option>_ENABLED from the option and
# whether find_package(<package>) succeeds.
function(zafirek_wanted option package)
  string(TOUPPER "${${option}}" choice)
  if(choice STREQUAL "AUTO")
    find_package(${package} QUIET)
    if(${package}_FOUND)
      set(${option}_ENABLED ON PARENT_SCOPE)
    else()
      message(STATUS "${package} not found: ${option} is off")
      set(${option}_ENABLED OFF PARENT_SCOPE)
    endif()
  elseif(choice)
    find_package(${package} REQUIRED)
    set(${option}_ENABLED ON PARENT_SCOPE)
  else()
    set(${option}_ENABLED OFF PARENT_SCOPE)
  endif()
endfunction()

if(NOT EMSCRIPTEN)
  zafirek_wanted(ZAFIREK_TESTS GTest)
  zafirek_wanted(ZAFIREK_BENCH benchmark)
else()
  set(ZAFIREK_TESTS_ENABLED OFF)
  set(ZAFIREK_BENCH_ENABLED OFF)
endif()
# From here on the options read ON or OFF, so if(ZAFIREK_TESTS) means "built".
set(ZAFIREK_TESTS ${ZAFIREK_TESTS_ENABLED})
set(ZAFIREK_BENCH ${ZAFIREK_BENCH_ENABLED})

add_compile_options(-Wall -Wextra)
if(ZAFIREK_WERROR)
  add_compile_options(-Werror)
endif()
if(ZAFIREK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZAFIREK_FUZZ)
  # Everything is instrumented for coverage; only the fuzz targets link libFuzzer itself.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# The one version number, for every place that shows it.
configure_file(${PROJECT_SOURCE_DIR}/src/app/version.h.in
  ${PROJECT_BINARY_DIR}/generated/app/version.h @ONLY)
add_library(zafirek_version INTERFACE)
target_include_directories(zafirek_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
