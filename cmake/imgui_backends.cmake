# Dear ImGui's SDL2 and OpenGL 3 back ends, compiled into the platform layer.
# Debian's libimgui-dev builds only the core into its library: it installs the
# back ends' headers under its include folder (pkg-config imgui's includedir)
# and their sources among its examples, in its documentation folder, which no
# pkg-config variable names. Sets IMGUI_BACKENDS (the sources' folder) and
# IMGUI_BACKEND_HEADERS; either can be given on the command line instead.

find_path(IMGUI_BACKEND_HEADERS imgui_impl_sdl.h
  HINTS ${IMGUI_INCLUDEDIR} ${IMGUI_INCLUDE_DIRS}
  PATH_SUFFIXES backends
  DOC "Folder of Dear ImGui's back-end headers (imgui_impl_sdl.h)")
find_path(IMGUI_BACKENDS imgui_impl_sdl.cpp
  HINTS ${IMGUI_PREFIX}/share/doc/libimgui-dev
  PATHS /usr/share/doc/libimgui-dev
  PATH_SUFFIXES examples/backends
  NO_DEFAULT_PATH
  DOC "Folder of Dear ImGui's back-end sources (imgui_impl_sdl.cpp, imgui_impl_opengl3.cpp)")

if(NOT IMGUI_BACKEND_HEADERS)
  message(FATAL_ERROR "Dear ImGui's back-end headers (imgui_impl_sdl.h, imgui_impl_opengl3.h) "
    "are not in ${IMGUI_INCLUDEDIR}/backends. Install the package libimgui-dev "
    "(apt-get install libimgui-dev), or give their folder with -DIMGUI_BACKEND_HEADERS=DIR.")
endif()
if(NOT IMGUI_BACKENDS OR NOT EXISTS ${IMGUI_BACKENDS}/imgui_impl_opengl3.cpp)
  set(searched ${IMGUI_PREFIX}/share/doc/libimgui-dev/examples/backends)
  if(IMGUI_BACKENDS)
    set(searched ${IMGUI_BACKENDS})
  endif()
  message(FATAL_ERROR "Dear ImGui's back-end sources (imgui_impl_sdl.cpp, imgui_impl_opengl3.cpp) "
    "are not in ${searched}. Install the package "
    "libimgui-dev (apt-get install libimgui-dev); where dpkg is told to leave out "
    "/usr/share/doc (minimal container images, /etc/dpkg/dpkg.cfg.d/), let it keep "
    "/usr/share/doc/libimgui-dev/examples and reinstall the package. Or give their folder with "
    "-DIMGUI_BACKENDS=DIR.")
endif()
