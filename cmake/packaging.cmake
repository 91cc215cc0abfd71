# What `cmake --install` puts where, and the Debian package CPack makes of it.
# The manual pages and the shell completion are written by gvt-docs from the
# programs' own help; the icons are drawn from the one SVG in dist/icons.
include(GNUInstallDirs)

set(GVT_APP_ID org.gloomvane.GloomvaneVorth)
set(GVT_MAINTAINER "Gloomvane Vorth developers <maintainers@gloomvane.org>" CACHE STRING
    "The package's maintainer, \"Name <address>\"")
set(GVT_HOMEPAGE "https://gloomvane.org/vorth" CACHE STRING "The program's home page")
set(GVT_LICENSE "LicenseRef-proprietary" CACHE STRING "The program's licence, as an SPDX expression")
# Dates from SOURCE_DATE_EPOCH when it is set, so that a package built twice is the same.
string(TIMESTAMP GVT_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP GVT_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(GVT_DIST ${PROJECT_SOURCE_DIR}/dist)
set(GVT_GENERATED ${PROJECT_BINARY_DIR}/dist)

# Manual pages and completion.
add_executable(gvt-docs src/docs/main.cpp src/docs/manpages.cpp)
target_link_libraries(gvt-docs PRIVATE gvt_cli)
gvt_warnings(gvt-docs)
find_program(GVT_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${GVT_GENERATED}/gvt.1 ${GVT_GENERATED}/gvt-cli.1 ${GVT_GENERATED}/gvt-cli
         ${GVT_GENERATED}/gvt.1.gz ${GVT_GENERATED}/gvt-cli.1.gz
  COMMAND gvt-docs ${GVT_GENERATED} ${GVT_RELEASE_DATE}
  COMMAND ${GVT_GZIP} -9nkf ${GVT_GENERATED}/gvt.1 ${GVT_GENERATED}/gvt-cli.1
  DEPENDS gvt-docs
  COMMENT "Writing the manual pages and the bash completion")

# Icons in the hicolor theme, drawn from the SVG.
set(GVT_ICON_SVG ${GVT_DIST}/icons/gloomvane-vorth.svg)
set(GVT_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(GVT_RSVG rsvg-convert)
set(GVT_ICONS "")
if(GVT_RSVG)
  foreach(size ${GVT_ICON_SIZES})
    set(png ${GVT_GENERATED}/icons/${size}x${size}/${GVT_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GVT_GENERATED}/icons/${size}x${size}
      COMMAND ${GVT_RSVG} -w ${size} -h ${size} -o ${png} ${GVT_ICON_SVG}
      DEPENDS ${GVT_ICON_SVG}
      COMMENT "Drawing the ${size} px icon")
    list(APPEND GVT_ICONS ${png})
  endforeach()
else()
  message(STATUS "rsvg-convert not found: the icons are not drawn (scripts/setup.sh installs librsvg2-bin)")
endif()

add_custom_target(gvt_dist ALL DEPENDS ${GVT_GENERATED}/gvt.1.gz ${GVT_GENERATED}/gvt-cli.1.gz
                                       ${GVT_GENERATED}/gvt-cli ${GVT_ICONS})

configure_file(${GVT_DIST}/${GVT_APP_ID}.metainfo.xml.in ${GVT_GENERATED}/${GVT_APP_ID}.metainfo.xml @ONLY)
configure_file(${GVT_DIST}/copyright.in ${GVT_GENERATED}/copyright @ONLY)
configure_file(${GVT_DIST}/changelog.in ${GVT_GENERATED}/changelog @ONLY)
add_custom_command(
  OUTPUT ${GVT_GENERATED}/changelog.gz
  COMMAND ${GVT_GZIP} -9nkf ${GVT_GENERATED}/changelog
  DEPENDS ${GVT_GENERATED}/changelog)
add_custom_target(gvt_changelog ALL DEPENDS ${GVT_GENERATED}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS gvt-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET gvt)
  install(TARGETS gvt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${GVT_DIST}/${GVT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GVT_GENERATED}/${GVT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${GVT_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${GVT_APP_ID}.svg)
foreach(png ${GVT_ICONS})
  get_filename_component(dir ${png} DIRECTORY)
  get_filename_component(size ${dir} NAME)
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${GVT_GENERATED}/gvt.1.gz ${GVT_GENERATED}/gvt-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${GVT_GENERATED}/gvt-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${GVT_GENERATED}/copyright ${GVT_GENERATED}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/gloomvane-vorth)

# The Debian package: `cpack -G DEB` in a Release build folder (./gvt.sh package).
set(CPACK_PACKAGE_NAME gloomvane-vorth)
set(CPACK_PACKAGE_VENDOR "The Gloomvane Vorth developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${GVT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the game data of MajorMUD")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Gloomvane Vorth edits the game data of MajorMUD, the multi-user dungeon of\n"
    "the bulletin-board era, as sysops run it today under MBBSEmu: every item,\n"
    "monster, room, spell, class, race, shop, message, textblock, player, action\n"
    "and bankbook, the maps, bulk changes, export and import, and the game's\n"
    "update file. gvt-cli runs the same core from a terminal.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GVT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GVT_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
