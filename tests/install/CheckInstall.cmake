cmake_minimum_required(VERSION 3.25)
# Installs the build into PREFIX and checks that exactly the programs, the
# desktop entry, the icons and the user guide arrive where the freedesktop conventions put
# them, with the bat call presets in share/trelvane/presets. Run by ctest with
# -DBUILD=... -DPREFIX=... -DWITH_UI=0|1 -DMAN_PAGE=(the source of the man page)
# -DPRESETS=(the source folder of the presets) -DVERSION=(the version it prints).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected bin/trelvane-cli share/man/man1/trelvane-cli.1
  share/doc/trelvane/user-guide.md share/doc/trelvane/method.md
  share/doc/trelvane/trelvane-window.png)
file(GLOB presets RELATIVE "${PRESETS}" "${PRESETS}/*_batcall.txt")
list(LENGTH presets preset_count)
if(preset_count LESS 15)
  message(FATAL_ERROR "only ${preset_count} presets in ${PRESETS}")
endif()
foreach(preset ${presets})
  list(APPEND expected share/trelvane/presets/${preset})
endforeach()
if(WITH_UI)
  list(APPEND expected
    bin/trelvane
    share/applications/trelvane.desktop
    share/icons/hicolor/256x256/apps/trelvane.png
    share/icons/hicolor/32x32/apps/trelvane.png
    share/icons/hicolor/64x64/apps/trelvane.png
    share/icons/hicolor/scalable/apps/trelvane.svg)
endif()
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

# The installed tool runs and names its version; the man page is the one in
# the source tree.
execute_process(COMMAND "${PREFIX}/bin/trelvane-cli" --version OUTPUT_VARIABLE version)
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT version MATCHES "^trelvane-cli ${version_pattern}\n")
  message(FATAL_ERROR "the installed program says: ${version}")
endif()
# ... and finds the presets installed under share, every one of them.
execute_process(COMMAND "${PREFIX}/bin/trelvane-cli" presets OUTPUT_VARIABLE listed
  RESULT_VARIABLE status)
string(REGEX MATCHALL "[^\n]+\n" listed_lines "${listed}")
list(LENGTH listed_lines listed_count)
if(NOT status EQUAL 0 OR NOT listed_count EQUAL preset_count)
  message(FATAL_ERROR "the installed trelvane-cli presets (status ${status}) lists:\n${listed}")
endif()
file(READ "${MAN_PAGE}" page)
file(READ "${PREFIX}/share/man/man1/trelvane-cli.1" installed_page)
if(NOT installed_page STREQUAL page)
  message(FATAL_ERROR "share/man/man1/trelvane-cli.1 is not the man page")
endif()

if(WITH_UI)
  # The entry starts the installed program and names the installed icon.
  file(STRINGS "${PREFIX}/share/applications/trelvane.desktop" entry)
  foreach(line "[Desktop Entry]" "Type=Application" "Exec=trelvane" "Icon=trelvane")
    if(NOT line IN_LIST entry)
      message(FATAL_ERROR "trelvane.desktop lacks the line ${line}")
    endif()
  endforeach()
endif()
