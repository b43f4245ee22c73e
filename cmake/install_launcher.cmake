# Run by cmake --install (see install.cmake): the command P/bin/kwinta, a
# relative link to the installed executable, and the desktop entry that starts
# that command by its full path, for the prefix P given at install time. Both
# are made in a stage folder of the build and installed from there, so that
# DESTDIR and the install manifest treat them as every other file.

file(RELATIVE_PATH target "${CMAKE_INSTALL_PREFIX}/${KWINTA_INSTALL_BINDIR}"
  "${CMAKE_INSTALL_PREFIX}/${KWINTA_INSTALL_PROGRAMDIR}/kwinta")
file(MAKE_DIRECTORY "${KWINTA_INSTALL_STAGE}")
file(REMOVE "${KWINTA_INSTALL_STAGE}/kwinta")
file(CREATE_LINK "${target}" "${KWINTA_INSTALL_STAGE}/kwinta" SYMBOLIC)
file(INSTALL "${KWINTA_INSTALL_STAGE}/kwinta"
  DESTINATION "${CMAKE_INSTALL_PREFIX}/${KWINTA_INSTALL_BINDIR}")

# Exec= takes its argument in double quotes, where ", `, $ and \ are escaped
# with a backslash, and % is doubled; the file's own escaping then doubles
# every backslash.
string(REPLACE "\\" "\\\\\\\\" exec "${CMAKE_INSTALL_PREFIX}/${KWINTA_INSTALL_BINDIR}/kwinta")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\\\${special}" exec "${exec}")
endforeach()
string(REPLACE "%" "%%" exec "${exec}")
set(KWINTA_EXEC "\"${exec}\"")
configure_file("${KWINTA_DESKTOP_TEMPLATE}" "${KWINTA_INSTALL_STAGE}/kwinta.desktop" @ONLY)
file(INSTALL "${KWINTA_INSTALL_STAGE}/kwinta.desktop"
  DESTINATION "${CMAKE_INSTALL_PREFIX}/${KWINTA_INSTALL_DATADIR}/applications")
