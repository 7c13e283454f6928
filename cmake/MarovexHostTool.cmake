# Marovex::marovexc for a build that cross-compiles: marovex_embed() runs it
# on the build machine, where the marovexc built for the target does not
# run. In this order:
#   - MAROVEX_EXECUTABLE, when set;
#   - a marovexc of the same version on the build machine's PATH or in an
#     installed package there (CMAKE_PREFIX_PATH);
#   - else one built from this source for the build machine, with its own
#     compilers, as a project of its own (ExternalProject) in the build
#     folder; marovex_embed() waits for it (MAROVEX_HOST_TOOL_TARGET).
set(MAROVEX_EXECUTABLE "" CACHE FILEPATH
    "A marovexc that runs on the build machine, for marovex_embed() when cross-compiling")

include(${CMAKE_CURRENT_LIST_DIR}/MarovexEmbed.cmake)
set(host_marovexc "${MAROVEX_EXECUTABLE}")
if(host_marovexc)
    _marovex_check_executable("${host_marovexc}" "${PROJECT_VERSION}")
else()
    find_program(MAROVEX_HOST_MAROVEXC NAMES marovexc NO_CMAKE_FIND_ROOT_PATH)
    if(MAROVEX_HOST_MAROVEXC)
        execute_process(COMMAND "${MAROVEX_HOST_MAROVEXC}" --version
                        OUTPUT_VARIABLE found_version RESULT_VARIABLE found_result ERROR_QUIET)
        if(found_result EQUAL 0 AND found_version MATCHES "^marovexc ${PROJECT_VERSION_MAJOR}\\.${PROJECT_VERSION_MINOR}\\.")
            set(host_marovexc "${MAROVEX_HOST_MAROVEXC}")
        endif()
    endif()
endif()

add_executable(Marovex::marovexc IMPORTED GLOBAL)
if(host_marovexc AND NOT MAROVEX_EXECUTABLE)
    message(STATUS "marovexc for the build machine: ${host_marovexc}")
elseif(NOT host_marovexc)
    include(ExternalProject)
    set(host_dir "${PROJECT_BINARY_DIR}/marovexc-host")
    # In bin/ for single- and multi-configuration generators alike.
    set(host_marovexc "${host_dir}/bin/marovexc${CMAKE_HOST_EXECUTABLE_SUFFIX}")
    # Nothing of the target's toolchain: the build machine's own compiler,
    # whatever CC, CXX, CXXFLAGS and LDFLAGS say (SDKs export them for the
    # target). A Windows build machine's generator brings its own.
    set(host_compiler_args)
    set(host_compiler "the generator's compiler")
    if(NOT CMAKE_HOST_WIN32)
        find_program(MAROVEX_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH
                     DOC "The build machine's C++ compiler, for the host marovexc")
        if(MAROVEX_HOST_CXX)
            set(host_compiler_args "-DCMAKE_CXX_COMPILER=${MAROVEX_HOST_CXX}")
            set(host_compiler "${MAROVEX_HOST_CXX}")
        endif()
    endif()
    ExternalProject_Add(marovexc_host
        SOURCE_DIR "${PROJECT_SOURCE_DIR}"
        BINARY_DIR "${host_dir}"
        PREFIX "${PROJECT_BINARY_DIR}/marovexc-host-work"
        # With neither the window nor the tests, Qt is never looked for.
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DMAROVEX_GUI=OFF -DMAROVEX_TESTS=OFF -DMAROVEX_INSTALL=OFF
                   -DMAROVEX_EXAMPLES=OFF -DCMAKE_TOOLCHAIN_FILE= ${host_compiler_args}
                   -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS=
                   "-DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${host_dir}/bin"
                   "-DCMAKE_RUNTIME_OUTPUT_DIRECTORY_RELEASE=${host_dir}/bin"
        BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target marovexc --config Release
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS "${host_marovexc}")
    set(MAROVEX_HOST_TOOL_TARGET marovexc_host CACHE INTERNAL "What builds marovexc for the build machine")
    message(STATUS "marovexc for the build machine: built from source into ${host_dir}/bin, "
                   "with ${host_compiler}")
endif()
set_target_properties(Marovex::marovexc PROPERTIES IMPORTED_LOCATION "${host_marovexc}")
