# Included last by a tree built with AddressSanitizer (or LeakSanitizer):
# every program the tree links carries the leak suppressions of
# tests/lsan.supp and the settings its leak check needs
# (cmake/leak_suppressions.cpp), so that gyrelle and the test programs, run
# by hand or by ctest, need no options to report only our own leaks. The
# runtime asks the program for them, never a library it loads: the plug-in
# and the test plug-ins have no use for them.

# tests/lsan.supp stays the one list, read as it is; a change to it
# configures the tree again.
set(supp ${CMAKE_SOURCE_DIR}/tests/lsan.supp)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${supp})
file(READ ${supp} GYRELLE_LEAK_SUPPRESSIONS)
if(GYRELLE_LEAK_SUPPRESSIONS MATCHES "\\)supp\"")
  message(FATAL_ERROR "${supp} holds )supp\", which ends the string it is built into")
endif()
set(inc_dir ${CMAKE_BINARY_DIR}/leak_suppressions)
file(CONFIGURE OUTPUT ${inc_dir}/leak_suppressions.inc
  CONTENT "// Made from tests/lsan.supp when the tree is configured; edit that file.\nconstexpr char kLeakSuppressions[] = R\"supp(@GYRELLE_LEAK_SUPPRESSIONS@)supp\";\n"
  @ONLY)
add_library(gyrelle_leak_suppressions OBJECT ${CMAKE_SOURCE_DIR}/cmake/leak_suppressions.cpp)
target_include_directories(gyrelle_leak_suppressions PRIVATE ${inc_dir})

gyrelle_programs_below(${CMAKE_SOURCE_DIR} programs)
foreach(program IN LISTS programs)
  target_link_libraries(${program} PRIVATE gyrelle_leak_suppressions)
endforeach()
