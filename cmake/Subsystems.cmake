# A subsystem is every .cpp under its folder; adding a file needs no edit here.
function(gyrelle_subsystem name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  add_library(gy_${name} OBJECT ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(gy_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(gy_${name} PRIVATE -fvisibility=hidden)
endfunction()

# One GoogleTest executable per folder of tests/ (a path below it, e.g.
# projection/inverse, named test_projection_inverse); every .cpp in it is a
# suite.
function(gyrelle_test_folder folder)
  set(dir ${GYRELLE_TESTS_ROOT}/${folder})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" name ${folder})
  set(exe test_${name})
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE gyrelle_core gyrelle_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE
    GYRELLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    GYRELLE_TEST_DATA="${dir}/data")
  set(labels unit ${name})
  # The threaded code also runs under ThreadSanitizer.
  if(folder IN_LIST GYRELLE_THREADED_TEST_FOLDERS)
    list(APPEND labels tsan)
  endif()
  gyrelle_add_gtest(${exe} "${labels}" 600)
endfunction()

# Suites that take minutes run as several ctest entries, each a GoogleTest
# shard of the same executable, so `ctest -j` spreads them over the cores.
# The counts are for the plain tree, where a shard takes at most a minute or
# two on a quiet 8-core machine, and four to five times that with as many
# busy processes again as cores (the command line's runs of gyrelle, most
# of all, wait for the cores).
set(GYRELLE_TEST_SHARDS
  test_render_e2e=8 test_render=4 test_dialog_e2e=4 test_export_models=3 test_export_models_e2e=2 test_dialog_save=4
  test_polyhedron=3 test_polybuild_voronoi=3 test_poly_e2e=2 test_host_plugin=2 test_host_cli=12 test_projection_inverse=2
  test_levels=6 test_window_resize=7 test_host_result_metadata=3)

# How many times slower a sanitized tree runs the same suites (about 2-3x
# under AddressSanitizer, 5-10x under ThreadSanitizer), as `slowdown`, and by
# how much more its long suites are cut, as `more_shards`: each shard of a
# sanitized tree then takes about what the plain tree's does, and every
# entry is given time in proportion, so that a suite fails for what it
# finds, never for the tree or the busy machine it ran on.
function(gyrelle_test_slowdown slowdown more_shards)
  if(GYRELLE_SANITIZE MATCHES "thread")
    set(${slowdown} 8 PARENT_SCOPE)
    set(${more_shards} 3 PARENT_SCOPE)
  elseif(GYRELLE_SANITIZE MATCHES "address|undefined|leak")
    set(${slowdown} 3 PARENT_SCOPE)
    set(${more_shards} 2 PARENT_SCOPE)
  else()
    set(${slowdown} 1 PARENT_SCOPE)
    set(${more_shards} 1 PARENT_SCOPE)
  endif()
endfunction()

# Registers a GoogleTest executable with ctest, as one entry or as shards;
# `timeout` is the plain tree's, in seconds.
function(gyrelle_add_gtest exe labels timeout)
  gyrelle_test_slowdown(slowdown more_shards)
  math(EXPR timeout "${timeout} * ${slowdown}")
  set(shards 1)
  foreach(entry IN LISTS GYRELLE_TEST_SHARDS)
    if(entry MATCHES "^${exe}=([0-9]+)$")
      math(EXPR shards "${CMAKE_MATCH_1} * ${more_shards}")
    endif()
  endforeach()
  if(shards EQUAL 1)
    add_test(NAME ${exe} COMMAND ${exe} --gtest_brief=1)
    set_tests_properties(${exe} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout})
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${exe}_${i} COMMAND ${exe} --gtest_brief=1)
    set_tests_properties(${exe}_${i} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# A suite of the host's parts or of its runs: linked with the host library,
# told where gyrelle, the real plug-in and the negating test plug-in are.
function(gyrelle_host_test exe labels)
  add_executable(${exe} ${ARGN})
  target_link_libraries(${exe} PRIVATE gyrelle_host GTest::gtest GTest::gtest_main)
  target_compile_definitions(${exe} PRIVATE
    GYRELLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    GYRELLE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    GYRELLE_EXE="$<TARGET_FILE:gyrelle>"
    GYRELLE_NEGATE_PLUGIN="$<TARGET_FILE:gyrelle_negate_test>"
    GYRELLE_PLUGIN="$<TARGET_FILE:gyrelle2>")
  # Their runs of gyrelle take every core they are given: squeezed onto one
  # core beside busy processes, a shard of a minute took over ten.
  gyrelle_add_gtest(${exe} "${labels}" 1200)
endfunction()

# Every program (executable) made below `dir`, its subfolders' too: for what
# each of them must carry, added when they are all known.
function(gyrelle_programs_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    gyrelle_programs_below(${child} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
