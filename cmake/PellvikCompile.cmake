# Compiler settings shared by every target of the project.

# Texts are 8-bit Windows Latin-1 inside the program; sources stay UTF-8.
# clang accepts only UTF-8 here, so the clang builds (fuzzers) keep UTF-8 literals;
# nothing they test depends on the byte values of non-ASCII literals.
set(PELLVIK_CHARSET_FLAGS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(PELLVIK_CHARSET_FLAGS -finput-charset=UTF-8 -fexec-charset=CP1252)
elseif(EMSCRIPTEN)
  # The web program must hold the same bytes as the desktop ones, and Emscripten's clang
  # cannot convert literals. It compiles Windows Latin-1 copies of the sources that hold
  # non-ASCII text (PellvikLatin1Sources); clang keeps such bytes in literals as they are.
  set(PELLVIK_CHARSET_FLAGS -Wno-invalid-source-encoding)
  include(PellvikLatin1Sources)
endif()

set(PELLVIK_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers)
if(PELLVIK_WERROR)
  list(APPEND PELLVIK_WARNING_FLAGS -Werror)
endif()

add_compile_options(
  "$<$<COMPILE_LANGUAGE:CXX>:${PELLVIK_CHARSET_FLAGS}>"
  "$<$<COMPILE_LANGUAGE:CXX>:${PELLVIK_WARNING_FLAGS}>")

if(WIN32)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
  # One self-contained .exe: no libgcc/libstdc++/winpthread DLLs beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

if(PELLVIK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Core libraries are plain static libraries with the project root on the include path,
# so code includes "gfx/Image.h", "engine/Scene.h" and so on.
function(pellvik_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  if(COMMAND pellvik_latin1_sources)
    pellvik_latin1_sources(L_SOURCES ${L_SOURCES})
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  if(PELLVIK_LATIN1_INCLUDE_DIR)
    target_include_directories(${name} BEFORE PUBLIC ${PELLVIK_LATIN1_INCLUDE_DIR})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(L_DEPS)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  endif()
endfunction()
