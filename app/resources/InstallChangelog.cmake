# SPDX-License-Identifier: MIT
# Run by `cmake --install` and cpack (install(CODE)): installs the changelog
# into LINES_DOC_DIRS, compressed as Debian ships it (gzip -9n: no name or
# time inside), its newest entry signed by whoever installs or packages it
# (Maintainer.cmake), as the package's Maintainer field names them.
include(${CMAKE_CURRENT_LIST_DIR}/Maintainer.cmake)
lines_maintainer(maintainer)
file(READ ${CMAKE_CURRENT_LIST_DIR}/doc/changelog text)
# The newest entry's signature is the first line " -- NAME <ADDRESS>  DATE".
string(FIND "${text}" "\n -- " start)
string(FIND "${text}" ">  " end)
if(start LESS 0 OR end LESS start)
  message(FATAL_ERROR "doc/changelog: no signature line in its newest entry")
endif()
math(EXPR start "${start} + 5")
math(EXPR end "${end} + 1")
string(SUBSTRING "${text}" 0 ${start} head)
string(SUBSTRING "${text}" ${end} -1 tail)
set(changelog ${LINES_CHANGELOG_DIR}/changelog)
file(WRITE ${changelog} "${head}${maintainer}${tail}")
execute_process(COMMAND gzip -9n -c ${changelog} OUTPUT_FILE ${changelog}.gz COMMAND_ERROR_IS_FATAL ANY)
foreach(doc_dir IN LISTS LINES_DOC_DIRS)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${doc_dir}" TYPE FILE FILES ${changelog}.gz)
endforeach()
