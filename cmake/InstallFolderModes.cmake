# SPDX-License-Identifier: MIT
# Run last by `cmake --install` and cpack (install(CODE)): gives the folders
# the install made the modes LINES_FOLDER_PERMISSIONS asks for. CMake makes
# them with those modes less the umask of whoever installs, and sudo keeps
# a user's umask: under 077 the desktop entry and the icons in /usr/local
# would stand in folders no other user may read. The files have their modes
# from install() already. A folder counts as made by the install when it
# holds nothing but what the install put there; one that holds anything
# else was there before and keeps its mode (/usr/local/share, a home
# folder's .local).
# An install script runs under no policies but those it sets.
cmake_policy(VERSION 3.25)
set(top "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
cmake_path(NORMAL_PATH top)
set(installed)
set(folders)
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  set(file "$ENV{DESTDIR}${file}")
  cmake_path(NORMAL_PATH file)
  list(APPEND installed "${file}")
  # The folders above it, up to the prefix.
  cmake_path(GET file PARENT_PATH folder)
  cmake_path(IS_PREFIX top "${folder}" NORMALIZE inside)
  while(inside AND NOT folder IN_LIST folders)
    list(APPEND folders "${folder}")
    cmake_path(GET folder PARENT_PATH folder)
    cmake_path(IS_PREFIX top "${folder}" NORMALIZE inside)
  endwhile()
endforeach()
# The deepest first: a folder is the install's once all it holds is.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  file(GLOB entries LIST_DIRECTORIES true "${folder}/*")
  set(made TRUE)
  foreach(entry IN LISTS entries)
    cmake_path(NORMAL_PATH entry)
    if(NOT entry IN_LIST installed)
      set(made FALSE)
      break()
    endif()
  endforeach()
  if(made)
    file(CHMOD "${folder}" PERMISSIONS ${LINES_FOLDER_PERMISSIONS})
    list(APPEND installed "${folder}")
  endif()
endforeach()
