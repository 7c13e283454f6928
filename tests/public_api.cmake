cmake_minimum_required(VERSION 3.16)
# The window, marovexc and the engine's Qt face include from the engine only
# what sits at the top of src/engine; the folders below it are the engine's
# own. Run with -DMAROVEX_SOURCE_DIR=<the project>.
file(GLOB engine_top RELATIVE ${MAROVEX_SOURCE_DIR}/src/engine ${MAROVEX_SOURCE_DIR}/src/engine/*.h)
file(GLOB front_ends
    ${MAROVEX_SOURCE_DIR}/src/*.cpp ${MAROVEX_SOURCE_DIR}/src/*.h
    ${MAROVEX_SOURCE_DIR}/src/cli/*.cpp ${MAROVEX_SOURCE_DIR}/src/cli/*.h
    ${MAROVEX_SOURCE_DIR}/src/engine/qt/*.cpp ${MAROVEX_SOURCE_DIR}/src/engine/qt/*.h)
file(GLOB_RECURSE engine_rooms RELATIVE ${MAROVEX_SOURCE_DIR}/src/engine ${MAROVEX_SOURCE_DIR}/src/engine/*/*.h)
set(failures 0)
foreach(file IN LISTS front_ends)
    file(STRINGS ${file} includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
        if(header IN_LIST engine_rooms)
            message(SEND_ERROR "${file} includes ${header}, which is the engine's own; use what src/engine's top offers")
            math(EXPR failures "${failures} + 1")
        endif()
    endforeach()
endforeach()
# Headers at the top include nothing from the rooms, so front ends do not
# see them either.
foreach(header IN LISTS engine_top)
    file(STRINGS ${MAROVEX_SOURCE_DIR}/src/engine/${header} includes REGEX "^#include \"[^\"]*/")
    if(includes)
        message(SEND_ERROR "src/engine/${header} includes ${includes}; a public header includes public headers only")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures EQUAL 0)
    list(LENGTH front_ends count)
    message(STATUS "${count} front-end files include only the engine's public headers")
endif()
