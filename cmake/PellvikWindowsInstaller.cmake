# The Windows program's two ways to a user, both built on Linux next to the .exe:
#   FragaPellvik-<version>.msi           per-user installer (wixl, from packaging/windows)
#   FragaPellvik-<version>-portable.zip  the .exe and a short read-me
# Both are part of the default build when wixl is there (`bootstrap.sh test` installs it).
set(win_pkg ${PROJECT_SOURCE_DIR}/packaging/windows)
set(stage ${CMAKE_BINARY_DIR}/packaging/windows)
set(msi ${CMAKE_BINARY_DIR}/FragaPellvik-${PROJECT_VERSION}.msi)
set(zip ${CMAKE_BINARY_DIR}/FragaPellvik-${PROJECT_VERSION}-portable.zip)
set(PELLVIK_VERSION ${PROJECT_VERSION})
# Notepad on older Windows shows one long line without CR LF.
configure_file(${win_pkg}/README.txt ${stage}/portable/README.txt @ONLY NEWLINE_STYLE CRLF)

add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:FragaPellvik> ${stage}/portable/FragaPellvik.exe
  COMMAND ${CMAKE_COMMAND} -E chdir ${stage}/portable
          ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip FragaPellvik.exe README.txt
  DEPENDS FragaPellvik ${stage}/portable/README.txt
  COMMENT "Packing the portable zip"
  VERBATIM)
set(outputs ${zip})

find_program(PELLVIK_WIXL wixl)
if(PELLVIK_WIXL)
  # wixl looks up sources relative to its working folder, so everything is staged there.
  add_custom_command(OUTPUT ${msi}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/msi
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:FragaPellvik> ${stage}/msi/FragaPellvik.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${PELLVIK_ICON_FILE} ${stage}/msi/FragaPellvik.ico
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage}/msi
            ${PELLVIK_WIXL} -a x64 -D Version=${PROJECT_VERSION} -D ExeFile=FragaPellvik.exe
            -D IconFile=FragaPellvik.ico -o ${msi} ${win_pkg}/FragaPellvik.wxs
    DEPENDS FragaPellvik ${win_pkg}/FragaPellvik.wxs ${PELLVIK_ICON_FILE}
    COMMENT "Building the installer"
    VERBATIM)
  list(APPEND outputs ${msi})
  set(PELLVIK_MSI_FILE ${msi} CACHE INTERNAL "The Windows installer")
else()
  message(STATUS "wixl not found: no Windows installer (apt-get install wixl)")
endif()
set(PELLVIK_PORTABLE_ZIP ${zip} CACHE INTERNAL "The portable zip")
add_custom_target(installers ALL DEPENDS ${outputs})
