# Rebuilds the art from the sources into a scratch folder and compares every committed
# built file with its rebuilt twin, byte for byte.
#   cmake -DTOOL=<pellvik-art> -DASSETS=<assets> -DSCRATCH=<dir> -P RebuildArt.cmake
get_filename_component(ASSETS "${ASSETS}" ABSOLUTE)
get_filename_component(SCRATCH "${SCRATCH}" ABSOLUTE)
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${TOOL}" "${ASSETS}" "${SCRATCH}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pellvik-art failed: ${rc}")
endif()
file(GLOB_RECURSE committed RELATIVE "${ASSETS}/built" "${ASSETS}/built/*")
file(GLOB_RECURSE rebuilt RELATIVE "${SCRATCH}" "${SCRATCH}/*")
list(SORT committed)
list(SORT rebuilt)
if(NOT committed STREQUAL rebuilt)
  message(FATAL_ERROR "built files differ in name:\n committed: ${committed}\n rebuilt: ${rebuilt}")
endif()
foreach(f IN LISTS committed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${ASSETS}/built/${f}" "${SCRATCH}/${f}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${f} differs from its rebuild: run the art-update target and commit")
  endif()
endforeach()
