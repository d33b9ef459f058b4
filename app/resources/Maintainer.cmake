# SPDX-License-Identifier: MIT
# lines_maintainer(VAR): "Name <address>" of whoever builds the packages, for
# their Maintainer field and the changelog's signature, found as Debian's
# own tools (dch) find it when they run: the address from DEBEMAIL, else
# EMAIL, either of which may be "Name <address>"; the name from DEBFULLNAME,
# else the one in that address, else NAME. Without an address, the project's
# name and an address on the reserved domain .invalid, which no mail ever
# reaches.
set(LINES_NO_MAINTAINER "The lines developers <nobody-reads-this@lines.invalid>")
function(lines_maintainer var)
  set(address "$ENV{DEBEMAIL}")
  if(address STREQUAL "")
    set(address "$ENV{EMAIL}")
  endif()
  set(name "")
  if(address MATCHES "^(.*[^ ]) *<([^>]*)>$")
    set(name "${CMAKE_MATCH_1}")
    set(address "${CMAKE_MATCH_2}")
  endif()
  if(NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(name "$ENV{DEBFULLNAME}")
  elseif(name STREQUAL "")
    set(name "$ENV{NAME}")
  endif()
  if(address STREQUAL "")
    set(${var} "${LINES_NO_MAINTAINER}" PARENT_SCOPE)
  elseif(name STREQUAL "")
    set(${var} "The lines developers <${address}>" PARENT_SCOPE)
  else()
    set(${var} "${name} <${address}>" PARENT_SCOPE)
  endif()
endfunction()
