# marovex_embed(<target> OUTPUT <file.c|file.cpp> FILES <file>...)
#
# Generates, at build time, OUTPUT holding one const unsigned char array per
# file (its bytes plus a trailing zero byte) and the header beside it
# (OUTPUT with its extension replaced by .h) declaring each array and its
# <identifier>_length macro. The source is added to <target> and the header's
# folder to its include path, so the target can #include "<name>.h".
#
# A relative OUTPUT is placed in the current build folder; relative FILES are
# taken from the current source folder. The output is regenerated whenever
# one of the files (or marovexc itself) changes.
function(marovex_embed target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OUTPUT" "FILES")
    if(NOT TARGET ${target})
        message(FATAL_ERROR "marovex_embed: '${target}' is not a target")
    endif()
    if(NOT ARG_OUTPUT OR NOT ARG_FILES)
        message(FATAL_ERROR "marovex_embed: usage: marovex_embed(<target> OUTPUT <file.c> FILES <file>...)")
    endif()
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "marovex_embed: unexpected arguments: ${ARG_UNPARSED_ARGUMENTS}")
    endif()

    get_filename_component(output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    get_filename_component(output_dir "${output}" DIRECTORY)
    get_filename_component(output_stem "${output}" NAME_WLE)
    set(header "${output_dir}/${output_stem}.h")

    set(files)
    foreach(file IN LISTS ARG_FILES)
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND files "${file}")
    endforeach()

    file(MAKE_DIRECTORY "${output_dir}")
    file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${output}")
    add_custom_command(
        OUTPUT "${output}" "${header}"
        COMMAND Marovex::marovexc -o "${output}" ${files}
        DEPENDS ${files} Marovex::marovexc
        COMMENT "Embedding ${shown}"
        VERBATIM)
    target_sources(${target} PRIVATE "${output}" "${header}")
    target_include_directories(${target} PRIVATE "${output_dir}")
endfunction()
