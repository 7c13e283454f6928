# Builds the subproject consumer, which takes Marovex with FetchContent, and
# checks that it gets marovexc and marovex_embed() but not the window, the
# tests or the install rules.
#   cmake -DMAROVEX_SOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... [-DCONFIG=...]
#         [-DQT_MAJOR=5|6] -P run.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../ScriptHelpers.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
set(build "${WORK_DIR}/build")
file(WRITE "${WORK_DIR}/assets/greeting.txt" "hello from a subproject")

run(${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/subproject" -B "${build}" -G "${GENERATOR}"
    -DCMAKE_BUILD_TYPE=${CONFIG} "-DMAROVEX_SOURCE_DIR=${MAROVEX_SOURCE_DIR}"
    "-DASSET_DIR=${WORK_DIR}/assets" -DMAROVEX_QT_MAJOR=${QT_MAJOR})
run(${CMAKE_COMMAND} --build "${build}" --config ${CONFIG})
if(NOT output MATCHES "Embedding")
    message(FATAL_ERROR "the subproject build did not generate the arrays:\n${output}")
endif()

find_program(consumer consumer PATHS "${build}" "${build}/${CONFIG}" NO_DEFAULT_PATH NO_CACHE)
run("${consumer}")
if(NOT output MATCHES "embedded: hello from a subproject")
    message(FATAL_ERROR "unexpected output: ${output}")
endif()

# Neither the window nor a test was built, and installing the project
# installs nothing of Marovex.
file(GLOB_RECURSE built LIST_DIRECTORIES false "${build}/_deps/*/marovex" "${build}/_deps/*/tst_*")
if(built)
    message(FATAL_ERROR "the subproject built more than marovexc: ${built}")
endif()
run(${CMAKE_COMMAND} --install "${build}" --prefix "${WORK_DIR}/prefix" --config ${CONFIG})
file(GLOB_RECURSE installed "${WORK_DIR}/prefix/*")
if(installed)
    message(FATAL_ERROR "installing the subproject installed Marovex's files: ${installed}")
endif()
message(STATUS "subproject: marovexc built and used through FetchContent, nothing else")
file(REMOVE_RECURSE "${WORK_DIR}")
