# Windows Latin-1 copies of the sources that hold non-ASCII text, for a compiler that
# cannot convert literals itself (Emscripten's clang). The copies live in
# <build>/latin1/<same path>; their folder goes first on the include path, so a header
# with such text is read from its copy, and pellvik_latin1_sources swaps a listed source
# for its copy. Characters outside Latin-1 can only be in comments (the gcc builds would
# reject them in literals), so the conversion drops them.
set(PELLVIK_LATIN1_INCLUDE_DIR ${CMAKE_BINARY_DIR}/latin1)

execute_process(
  COMMAND grep -rlP --include=*.cpp --include=*.h "[^\\x00-\\x7F]"
          app game engine gfx text settings online platform tools/replay
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  OUTPUT_VARIABLE found
  OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "\n" ";" found "${found}")
set(kept "")
set(PELLVIK_LATIN1_COPIES "")
foreach(relative IN LISTS found)
  if(relative STREQUAL "")
    continue()
  endif()
  set(copy ${PELLVIK_LATIN1_INCLUDE_DIR}/${relative})
  get_filename_component(folder ${copy} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  # A file with text outside Latin-1 gives a non-zero result and the rest converted.
  # The copy is replaced only when it changed, so configuring again rebuilds nothing.
  execute_process(COMMAND iconv -c -f UTF-8 -t CP1252 ${PROJECT_SOURCE_DIR}/${relative}
                  OUTPUT_FILE ${copy}.new RESULT_VARIABLE converted)
  file(COPY_FILE ${copy}.new ${copy} ONLY_IF_DIFFERENT)
  file(REMOVE ${copy}.new)
  list(APPEND PELLVIK_LATIN1_COPIES ${PROJECT_SOURCE_DIR}/${relative})
  list(APPEND kept ${copy})
  # Editing the original configures again, which writes the copy anew.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/${relative})
endforeach()

# A copy whose original no longer holds non-ASCII text must not hide the original.
file(GLOB_RECURSE existing ${PELLVIK_LATIN1_INCLUDE_DIR}/*)
foreach(copy IN LISTS existing)
  if(NOT copy IN_LIST kept)
    file(REMOVE ${copy})
  endif()
endforeach()

# pellvik_latin1_sources(<out-var> <sources...>): the sources with copies swapped in.
function(pellvik_latin1_sources out)
  set(result "")
  foreach(source IN LISTS ARGN)
    get_filename_component(full ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(full IN_LIST PELLVIK_LATIN1_COPIES)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${full})
      list(APPEND result ${PELLVIK_LATIN1_INCLUDE_DIR}/${relative})
    else()
      list(APPEND result ${source})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
