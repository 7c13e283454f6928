# Configures the project with no Qt chosen: Qt 5 must be taken whenever it is
# installed, also beside Qt 6. With Qt made unfindable, configuring stops
# with the packages to install and the way to build without the window.
#   cmake -DMAROVEX_SOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -P qt_default.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}" -B "${WORK_DIR}/qt5" -G "${GENERATOR}"
        -DBUILD_TESTING=OFF -DMAROVEX_GUI=${GUI} -DMAROVEX_QT_MAJOR=5
    RESULT_VARIABLE qt5_result OUTPUT_QUIET ERROR_QUIET)
execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}" -B "${WORK_DIR}/default" -G "${GENERATOR}"
        -DBUILD_TESTING=OFF -DMAROVEX_GUI=${GUI}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring with no Qt chosen failed:\n${out}")
endif()
if(qt5_result EQUAL 0 AND NOT out MATCHES "Building with Qt 5\\.")
    message(FATAL_ERROR "Qt 5 is installed but was not taken:\n${out}")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}" -B "${WORK_DIR}/none" -G "${GENERATOR}"
        -DBUILD_TESTING=OFF -DMAROVEX_GUI=ON -DCMAKE_DISABLE_FIND_PACKAGE_QT=TRUE
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "[ \n]+" " " flat "${out}")
set(packages "install qtbase5-dev qttools5-dev qttools5-dev-tools \\(or, for Qt 6, qt6-base-dev qt6-tools-dev qt6-l10n-tools libgl-dev\\)")
if(result EQUAL 0 OR NOT flat MATCHES "${packages}"
   OR NOT flat MATCHES "-DMAROVEX_GUI=OFF" OR flat MATCHES "Qt6Config")
    message(FATAL_ERROR "configuring without Qt did not say what to install:\n${out}")
endif()
# Qt's base found, Linguist's tools not: the same packages, not CMake's own
# "Could not find Qt5LinguistTools".
if(GUI)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}" -B "${WORK_DIR}/no-linguist" -G "${GENERATOR}"
            -DBUILD_TESTING=OFF -DMAROVEX_GUI=ON -DMAROVEX_QT_MAJOR=5
            -DCMAKE_DISABLE_FIND_PACKAGE_Qt5LinguistTools=TRUE
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \n]+" " " flat "${out}")
    if(qt5_result EQUAL 0 AND (result EQUAL 0 OR NOT flat MATCHES "not all that the window needs"
                               OR NOT flat MATCHES "${packages}" OR flat MATCHES "Could not find"))
        message(FATAL_ERROR "configuring without Linguist's tools did not say what to install:\n${out}")
    endif()
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
