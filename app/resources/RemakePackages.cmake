# SPDX-License-Identifier: MIT
# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS): makes
# each package again from its files with dpkg-deb, so that it is the same
# bytes whoever makes it: CPack writes the modes its files and folders got
# under the umask of whoever runs it, into the archive's headers and the
# file list, where dpkg-deb writes fixed ones. The file times are
# SOURCE_DATE_EPOCH in both. On the way, lines-dbgsym gets the control
# fields of a Debian debug symbols package that CPack cannot give a
# package of its own: a summary of its own, and Build-Ids, the build ids
# whose symbols it holds, from its file names
# usr/lib/debug/.build-id/NN/REST.debug.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${package} NAME)
  set(tree ${CPACK_TEMPORARY_DIRECTORY}/remade)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  # Folders 0755, files 0644, programs 0755, as Debian's packages have
  # them, not as the umask left them.
  execute_process(COMMAND chmod -R u=rwX,go=rX ${tree} COMMAND_ERROR_IS_FATAL ANY)
  if(name MATCHES "^${CPACK_DEBIAN_DBGSYM_PACKAGE_NAME}_.*\\.deb$")
    file(GLOB symbols RELATIVE ${tree}/usr/lib/debug/.build-id ${tree}/usr/lib/debug/.build-id/*/*.debug)
    list(TRANSFORM symbols REPLACE "^([0-9a-f][0-9a-f])/([0-9a-f]+)\\.debug$" "\\1\\2")
    list(SORT symbols)
    list(JOIN symbols " " ids)
    if(ids STREQUAL "")
      message(FATAL_ERROR "${name} holds no symbols under a build id")
    endif()
    # CPack's fields but its description, the summary line and the lines
    # that continue it.
    file(STRINGS ${tree}/DEBIAN/control fields)
    set(control "")
    set(in_description OFF)
    foreach(line IN LISTS fields)
      if(line MATCHES "^Description:")
        set(in_description ON)
      elseif(NOT line MATCHES "^[ \t]")
        set(in_description OFF)
      endif()
      if(NOT in_description AND NOT line STREQUAL "")
        string(APPEND control "${line}\n")
      endif()
    endforeach()
    string(APPEND control
      "Description: debug symbols for ${CPACK_DEBIAN_LINES_PACKAGE_NAME}\n"
      " The debug symbols of the program lines, found by its build id by gdb and\n"
      " addr2line, to resolve the stack traces of its debug log.\n"
      "Build-Ids: ${ids}\n")
    file(WRITE ${tree}/DEBIAN/control "${control}")
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group -Z${CPACK_DEBIAN_COMPRESSION_TYPE} --build ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
