# SPDX-License-Identifier: MIT
# Copies the debug symbols of PROGRAM to OUT/.build-id/NN/REST.debug, where
# NNREST is the program's build id, as gdb and Debian's debug packages look
# them up; what was there before goes.
#
#   cmake -DPROGRAM=build/app/lines -DOUT=build/app/debug -P SplitDebug.cmake
execute_process(COMMAND readelf -n ${PROGRAM} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
  message(FATAL_ERROR "${PROGRAM} has no build id")
endif()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/.build-id/${CMAKE_MATCH_1})
# The toolchain's objcopy, which knows the program's architecture.
if(NOT OBJCOPY)
  set(OBJCOPY objcopy)
endif()
execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${PROGRAM}
                        ${OUT}/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug
                COMMAND_ERROR_IS_FATAL ANY)
