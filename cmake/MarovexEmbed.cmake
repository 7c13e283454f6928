# marovex_embed(<target> OUTPUT <file.c|file.cpp> FILES <file>...
#               [FORMAT auto|array|string|incbin])
#
# Generates, at build time, OUTPUT holding one const unsigned char array per
# file (its bytes plus a trailing zero byte) and the header beside it
# (OUTPUT with its extension replaced by .h) declaring each array and its
# <identifier>_length macro. The source is added to <target> and the header's
# folder to its include path, so the target can #include "<name>.h".
#
# FORMAT chooses how the source defines the arrays; the header is the same
# in every format. auto (the default) picks incbin for GCC and Clang with a
# GNU-style front end, array for MSVC older than 19.30 (Visual Studio 2022),
# and string for every other compiler.
#
# A relative OUTPUT is placed in the current build folder; relative FILES are
# taken from the current source folder. The output is regenerated, and
# recompiled, whenever one of the files (or marovexc itself) changes. Two
# calls whose OUTPUTs would share a header are refused.
function(marovex_embed target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OUTPUT;FORMAT" "FILES")
    if(NOT TARGET ${target})
        message(FATAL_ERROR "marovex_embed: '${target}' is not a target")
    endif()
    if(NOT ARG_OUTPUT OR NOT ARG_FILES)
        message(FATAL_ERROR "marovex_embed: usage: marovex_embed(<target> OUTPUT <file.c> FILES <file>... [FORMAT auto|array|string|incbin])")
    endif()
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "marovex_embed: unexpected arguments: ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT ARG_FORMAT)
        set(ARG_FORMAT auto)
    endif()
    if(NOT ARG_FORMAT MATCHES "^(auto|array|string|incbin)$")
        message(FATAL_ERROR "marovex_embed: FORMAT must be auto, array, string or incbin, not '${ARG_FORMAT}'")
    endif()

    get_filename_component(output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    get_filename_component(output_dir "${output}" DIRECTORY)
    get_filename_component(output_stem "${output}" NAME_WLE)
    set(header "${output_dir}/${output_stem}.h")

    # Two rules for one header: Ninja stops, Makefiles lose declarations.
    get_property(headers GLOBAL PROPERTY MAROVEX_EMBED_HEADERS)
    list(FIND headers "${header}" taken)
    if(NOT taken EQUAL -1)
        get_property(owners GLOBAL PROPERTY MAROVEX_EMBED_OUTPUTS)
        list(GET owners ${taken} owner)
        message(FATAL_ERROR "marovex_embed: OUTPUT ${ARG_OUTPUT} would write the header ${header}, "
                            "which ${owner} already writes; give each OUTPUT its own name")
    endif()
    set_property(GLOBAL APPEND PROPERTY MAROVEX_EMBED_HEADERS "${header}")
    set_property(GLOBAL APPEND PROPERTY MAROVEX_EMBED_OUTPUTS "OUTPUT ${ARG_OUTPUT} (target ${target})")

    set(format ${ARG_FORMAT})
    if(format STREQUAL "auto")
        _marovex_embed_language("${output}" language)
        set(compiler_id "${CMAKE_${language}_COMPILER_ID}")
        set(frontend "${CMAKE_${language}_COMPILER_FRONTEND_VARIANT}")
        if(compiler_id MATCHES "^(GNU|Clang|AppleClang)$" AND NOT frontend STREQUAL "MSVC")
            set(format incbin)
        elseif(compiler_id STREQUAL "MSVC" AND CMAKE_${language}_COMPILER_VERSION VERSION_LESS 19.30)
            set(format array)
        else()
            set(format string)
        endif()
    endif()

    set(files)
    foreach(file IN LISTS ARG_FILES)
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND files "${file}")
    endforeach()

    file(MAKE_DIRECTORY "${output_dir}")
    file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${output}")
    add_custom_command(
        OUTPUT "${output}" "${header}"
        COMMAND Marovex::marovexc --format ${format} -o "${output}" ${files}
        DEPENDS ${files} Marovex::marovexc
        COMMENT "Embedding ${shown} (${format})"
        VERBATIM)
    # incbin reads the files when the source is compiled: its object depends
    # on them too, even when the regenerated source is the same.
    set_source_files_properties("${output}" PROPERTIES OBJECT_DEPENDS "${files}")
    target_sources(${target} PRIVATE "${output}" "${header}")
    target_include_directories(${target} PRIVATE "${output_dir}")
endfunction()

# The language the generated source is compiled as, by its extension as GCC
# and CMake see it; one that the project has not enabled falls back to one
# that it has.
function(_marovex_embed_language output result)
    get_filename_component(extension "${output}" LAST_EXT)
    string(TOLOWER "${extension}" lower)
    if(extension STREQUAL ".C" OR lower MATCHES "^\\.(cc|cp|cpp|cxx|c\\+\\+)$")
        set(language CXX)
    else()
        set(language C)
    endif()
    get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
    if(NOT language IN_LIST languages)
        if(language STREQUAL "C")
            set(language CXX)
        else()
            set(language C)
        endif()
    endif()
    set(${result} ${language} PARENT_SCOPE)
endfunction()
