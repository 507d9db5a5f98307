# Installs the Linux program (run by `cmake --install`, with PELLVIK_PROGRAM_FILE and
# PELLVIK_STRIP set):
# to games/ under the prefix /usr, which Debian keeps for games and puts on every user's
# path, and to bin/ under any other prefix, where the user's path finds it.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR CMAKE_INSTALL_PREFIX STREQUAL "/usr/")
  set(dir games)
else()
  set(dir bin)
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${dir}" TYPE EXECUTABLE
     FILES "${PELLVIK_PROGRAM_FILE}")
if(CMAKE_INSTALL_DO_STRIP AND PELLVIK_STRIP)
  execute_process(COMMAND "${PELLVIK_STRIP}" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dir}/fraga-pellvik")
endif()
