# The web build: Debian's Emscripten, with its tools' Node modules found by the build.
#
# Emscripten's JavaScript passes (acorn) run under `node`; Debian installs their modules
# under /usr/share/nodejs, which a Node that is not Debian's does not search. Every
# compile and link therefore runs with that folder on NODE_PATH.
set(PELLVIK_EMSCRIPTEN_ROOT "/usr/share/emscripten" CACHE PATH "Emscripten's folder")
include(${PELLVIK_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

set(node_path "")
foreach(dir /usr/share/nodejs /usr/lib/nodejs /usr/lib/node_modules)
  if(EXISTS ${dir}/acorn)
    list(APPEND node_path ${dir})
  endif()
endforeach()
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
  list(APPEND node_path $ENV{NODE_PATH})
endif()
list(JOIN node_path ":" node_path)
# For this configure run (the compiler checks link test programs) and for every build step.
set(ENV{NODE_PATH} "${node_path}")
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${node_path})
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${node_path})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${node_path})
