# cmake --install build --prefix P lays the game out to run from anywhere:
#   P/lib/kwinta/          the executable with its meshes, textures and sounds
#                          beside it (it loads them by name from its own folder)
#   P/bin/kwinta           a relative link to that executable
#   P/share/applications/kwinta.desktop, P/share/icons/hicolor/128x128/apps/kwinta.png
#                          the desktop menu's entry and its icon
include(GNUInstallDirs)
set(KWINTA_INSTALL_PROGRAMDIR lib/kwinta CACHE STRING
  "Folder under the prefix for the executable and its data files")

install(TARGETS kwinta RUNTIME DESTINATION ${KWINTA_INSTALL_PROGRAMDIR})
install(FILES ${KWINTA_DATA_FILES} DESTINATION ${KWINTA_INSTALL_PROGRAMDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/kwinta.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)

# The link and the desktop entry name folders of the prefix given at install
# time, which may differ from the configured one: made by a script run then.
install(CODE "
  set(KWINTA_INSTALL_PROGRAMDIR \"${KWINTA_INSTALL_PROGRAMDIR}\")
  set(KWINTA_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(KWINTA_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(KWINTA_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/data/desktop/kwinta.desktop.in\")
  set(KWINTA_INSTALL_STAGE \"${CMAKE_BINARY_DIR}/install_stage\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_launcher.cmake)
