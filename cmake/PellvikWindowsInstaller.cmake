# The Windows program's two ways to a user, both built on Linux next to the .exe:
#   FragaPellvik-<version>.msi           per-user installer (wixl, from packaging/windows)
#   FragaPellvik-<version>-portable.zip  the .exe and a short read-me
# Both are part of the default build when wixl is there (`bootstrap.sh test` installs it).
set(win_pkg ${PROJECT_SOURCE_DIR}/packaging/windows)
set(stage ${CMAKE_BINARY_DIR}/packaging/windows)
set(msi ${CMAKE_BINARY_DIR}/FragaPellvik-${PROJECT_VERSION}.msi)
set(zip ${CMAKE_BINARY_DIR}/FragaPellvik-${PROJECT_VERSION}-portable.zip)
set(PELLVIK_VERSION ${PROJECT_VERSION})
# Notepad on older Windows shows one long line without CR LF, and reads a text without a
# byte-order mark in the system's code page, which garbles å, ä and ö.
file(READ ${win_pkg}/README.txt readme)
string(ASCII 239 187 191 utf8_bom)
file(CONFIGURE OUTPUT ${stage}/portable/README.txt CONTENT "${utf8_bom}${readme}" @ONLY NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${win_pkg}/README.txt)

add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:FragaPellvik> ${stage}/portable/FragaPellvik.exe
  COMMAND ${CMAKE_COMMAND} -E chdir ${stage}/portable
          ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip FragaPellvik.exe README.txt
  DEPENDS FragaPellvik ${stage}/portable/README.txt
  COMMENT "Packing the portable zip"
  VERBATIM)
set(outputs ${zip})

find_program(PELLVIK_WIXL wixl)
find_program(PELLVIK_MSIBUILD msibuild)
if(PELLVIK_WIXL AND PELLVIK_MSIBUILD)
  # wixl writes the database with code page 0, whatever the .wxs asks, and its strings in
  # Windows Latin-1: read in another system code page the folder, the shortcut and the
  # product would be misnamed ("Frĺga Pellvik" in Polish). msibuild sets the database's
  # code page to 1252 afterwards, by importing the table that carries it.
  file(CONFIGURE OUTPUT ${stage}/msi/_ForceCodepage.idt CONTENT "\n\n1252\t_ForceCodepage\n"
       NEWLINE_STYLE CRLF)
  # wixl looks up sources relative to its working folder, so everything is staged there.
  add_custom_command(OUTPUT ${msi}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/msi
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:FragaPellvik> ${stage}/msi/FragaPellvik.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${PELLVIK_ICON_FILE} ${stage}/msi/FragaPellvik.ico
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage}/msi
            ${PELLVIK_WIXL} -a x64 -D Version=${PROJECT_VERSION} -D Publisher=${PELLVIK_PUBLISHER}
            -D ExeFile=FragaPellvik.exe -D IconFile=FragaPellvik.ico -o ${msi} ${win_pkg}/FragaPellvik.wxs
    COMMAND ${PELLVIK_MSIBUILD} ${msi} -i ${stage}/msi/_ForceCodepage.idt
    DEPENDS FragaPellvik ${win_pkg}/FragaPellvik.wxs ${PELLVIK_ICON_FILE}
    COMMENT "Building the installer"
    VERBATIM)
  list(APPEND outputs ${msi})
  set(PELLVIK_MSI_FILE ${msi} CACHE INTERNAL "The Windows installer")
else()
  message(STATUS "wixl or msibuild not found: no Windows installer (apt-get install wixl msitools)")
endif()
set(PELLVIK_PORTABLE_ZIP ${zip} CACHE INTERNAL "The portable zip")
add_custom_target(installers ALL DEPENDS ${outputs})
