# SPDX-License-Identifier: MIT
# Lays out the page in SITE, the folder a web server serves as it is: the
# page's own files from SOURCE, the program's icons from ICONS, the core
# (lines-core.js and lines-core.wasm, already there), and the service
# worker, whose copy is named after a digest of all of them so that a new
# build replaces the whole offline copy.
#   cmake -DSOURCE=web -DICONS=app/resources/icons -DSITE=build/site -P Site.cmake
foreach(File index.html lines.css lines.js manifest.json)
  file(COPY_FILE ${SOURCE}/${File} ${SITE}/${File} ONLY_IF_DIFFERENT)
endforeach()
file(MAKE_DIRECTORY ${SITE}/icons)
foreach(File lines.svg lines-16.png lines-32.png lines-48.png lines-64.png lines-128.png lines-256.png)
  file(COPY_FILE ${ICONS}/${File} ${SITE}/icons/${File} ONLY_IF_DIFFERENT)
endforeach()

set(Files index.html lines.css lines.js lines-core.js lines-core.wasm manifest.json
    icons/lines.svg icons/lines-16.png icons/lines-32.png icons/lines-48.png icons/lines-64.png
    icons/lines-128.png icons/lines-256.png)
set(Digests "")
set(Listed "'./'")
foreach(File ${Files})
  if(NOT EXISTS ${SITE}/${File})
    message(FATAL_ERROR "the page lacks ${File}")
  endif()
  file(SHA256 ${SITE}/${File} Digest)
  string(APPEND Digests "${Digest} ${File}\n")
  string(APPEND Listed ", '${File}'")
endforeach()
string(SHA256 LINES_WEB_DIGEST "${Digests}")
string(SUBSTRING ${LINES_WEB_DIGEST} 0 16 LINES_WEB_DIGEST)
set(LINES_WEB_FILES "${Listed}")
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)
