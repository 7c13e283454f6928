# Builds the subproject consumer, copied outside the checkout, which takes
# Marovex with FetchContent and with add_subdirectory(<checkout> marovex) as
# the README writes them, and checks that it gets marovexc and
# marovex_embed() but not the window, the tests or the install rules, with
# Qt made unfindable: nothing of it needs Qt.
#   cmake -DMAROVEX_SOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... [-DCONFIG=...] -P run.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../ScriptHelpers.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
file(WRITE "${WORK_DIR}/assets/greeting.txt" "hello from a subproject")
# The consumer lives outside the checkout, as a user's project does.
file(COPY "${MAROVEX_SOURCE_DIR}/tests/subproject/CMakeLists.txt" "${MAROVEX_SOURCE_DIR}/tests/subproject/main.c"
     DESTINATION "${WORK_DIR}/consumer")

foreach(via fetchcontent add_subdirectory)
    set(build "${WORK_DIR}/build-${via}")
    run(${CMAKE_COMMAND} -S "${WORK_DIR}/consumer" -B "${build}" -G "${GENERATOR}"
        -DCMAKE_BUILD_TYPE=${CONFIG} "-DMAROVEX_SOURCE_DIR=${MAROVEX_SOURCE_DIR}" -DMAROVEX_VIA=${via}
        "-DASSET_DIR=${WORK_DIR}/assets" -DCMAKE_DISABLE_FIND_PACKAGE_QT=ON
        -DCMAKE_DISABLE_FIND_PACKAGE_Qt5=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON)
    run(${CMAKE_COMMAND} --build "${build}" --config ${CONFIG})
    if(NOT output MATCHES "Embedding")
        message(FATAL_ERROR "${via}: the subproject build did not generate the arrays:\n${output}")
    endif()

    run_consumer("${build}")
    if(NOT output MATCHES "embedded: hello from a subproject")
        message(FATAL_ERROR "${via}: unexpected output: ${output}")
    endif()

    # Neither the window nor a test was built, and installing the project
    # installs nothing of Marovex.
    file(GLOB_RECURSE built LIST_DIRECTORIES false "${build}/_deps/*/marovex" "${build}/_deps/*/tst_*"
         "${build}/marovex/src/marovex" "${build}/marovex/tests/tst_*")
    if(built)
        message(FATAL_ERROR "${via}: the subproject built more than marovexc: ${built}")
    endif()
    run(${CMAKE_COMMAND} --install "${build}" --prefix "${WORK_DIR}/prefix-${via}" --config ${CONFIG})
    file(GLOB_RECURSE installed "${WORK_DIR}/prefix-${via}/*")
    if(installed)
        message(FATAL_ERROR "${via}: installing the subproject installed Marovex's files: ${installed}")
    endif()
endforeach()
message(STATUS "subproject: marovexc built and used through FetchContent and add_subdirectory, nothing else")
file(REMOVE_RECURSE "${WORK_DIR}")
