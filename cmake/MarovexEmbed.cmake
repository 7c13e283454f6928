# marovex_embed(<target> OUTPUT <file.c|file.cpp|file.obj> [FILES <file|folder>...]
#               [TABLE <name>] [HTTP] [COMPRESS gzip] [INCLUDE <glob>...] [EXCLUDE <glob>...]
#               [HIDDEN] [FORMAT auto|array|string|incbin|coff]
#               [MACHINE x64|x86|arm64] [ALIGN <n>] [SECTION <name>]
#               [MAX_SIZE <bytes>] [MAX_FILE_SIZE <bytes>]
#               [MAP <file>] [MAP_FORMAT text|json]
#               [TARGET any|avr|esp8266|esp32|cortex-m])
#
# Generates, at build time, OUTPUT holding one const unsigned char array per
# file (its bytes plus a trailing zero byte) and the header beside it
# (OUTPUT with its extension replaced by .h) declaring each array and its
# <identifier>_length macro. The source is added to <target> and the header's
# folder to its include path, so the target can #include "<name>.h".
#
# A folder in FILES stands for every file under it, named by its path
# relative to the folder (marovexc's rules). TABLE adds marovexc's --table:
# <name>[], <name>_count and <name>_find() to look files up by name, with
# each file's media type and ETag; HTTP (with TABLE) adds its HTTP
# responder, <name>_respond() (marovexc's --http). COMPRESS gzip (with TABLE) stores the
# files gzip-compressed where that pays; FORMAT auto then picks string, as
# incbin embeds the files as they are. INCLUDE and EXCLUDE choose among the
# files under folders by glob, and HIDDEN takes dot files too (marovexc's
# --include, --exclude and --hidden); the rebuilds follow the chosen files.
#
# FORMAT chooses how the source defines the arrays; the header is the same
# in every format. ALIGN and SECTION are marovexc's --align and --section:
# every array starts at a multiple of <n> bytes and lies in section <name>.
# MAX_SIZE and MAX_FILE_SIZE are marovexc's --max-size and --max-file-size:
# a build whose files come to more bytes as stored, or holds a file of more,
# fails at this step, naming the files, and keeps the previous output.
# MAP is marovexc's --map (a relative MAP in the current build folder),
# written with the output: where every byte went, per file and per section,
# as text or JSON (MAP_FORMAT).
# TARGET is marovexc's --target: for avr the files stay in program memory
# and are read through the header's marovex_avr_byte() and
# marovex_avr_copy(), for esp8266 they go to flash, 4-byte aligned, read
# through marovex_word_byte() and marovex_word_copy(); esp32 and cortex-m
# keep them in flash as const data. FORMAT auto picks string for avr and
# never coff for a TARGET.
# auto (the default) picks coff for MSVC and clang-cl, string for
# Emscripten, incbin for GCC and Clang with a GNU-style front end, and string
# for every other compiler.
# coff writes an object file that the target links as it is: OUTPUT when it
# ends in .obj, else OUTPUT with its extension replaced by .obj. Its machine
# is MACHINE, or the compiler's (CMAKE_<LANG>_COMPILER_ARCHITECTURE_ID, else
# CMAKE_SYSTEM_PROCESSOR). An .obj OUTPUT is always a COFF object, and is
# refused where the target's linker does not take COFF (not Windows).
#
# A relative OUTPUT is placed in the current build folder; relative FILES are
# taken from the current source folder. The output is regenerated, and
# recompiled, whenever one of the files (or marovexc itself) changes, and
# when a file is added under a folder or removed from one, through a list of
# the folders' files made when configuring (file(GLOB_RECURSE
# CONFIGURE_DEPENDS)) and checked at every build. Any name works with Ninja
# and with Makefiles, ( ) [ ] ; ' $ # and spaces included: the inputs reach
# marovexc through a list file (--files-from), never through a shell, and a
# path that a build tool would misread is named to it by a link in the build
# folder. Only a line feed in a name is refused. The header keeps its time
# when its bytes stay the same, so what includes it is rebuilt only when a
# file's size changes. incbin sources are compiled without LTO, whose
# objects would not show the arrays to the linker.
#
# Refused when configuring, with what to do instead: two calls whose OUTPUTs
# would share a header, generator expressions in FILES, a call outside the
# folder that creates <target>, an OUTPUT in a language the project has
# not enabled, and an .obj OUTPUT with a source format or for a target
# that does not link COFF.
function(marovex_embed target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "HIDDEN;HTTP" "OUTPUT;FORMAT;ALIGN;SECTION;TABLE;MACHINE;COMPRESS;MAX_SIZE;MAX_FILE_SIZE;MAP;MAP_FORMAT;TARGET"
                          "FILES;INCLUDE;EXCLUDE")
    if(NOT TARGET ${target})
        message(FATAL_ERROR "marovex_embed: '${target}' is not a target")
    endif()
    if(NOT ARG_OUTPUT OR (NOT ARG_FILES AND NOT ARG_TABLE))
        message(FATAL_ERROR "marovex_embed: usage: marovex_embed(<target> OUTPUT <file.c|file.obj> FILES <file|folder>... [TABLE <name>] [HTTP] [COMPRESS gzip] [INCLUDE <glob>...] [EXCLUDE <glob>...] [HIDDEN] [FORMAT auto|array|string|incbin|coff] [MACHINE x64|x86|arm64] [ALIGN <n>] [SECTION <name>] [MAX_SIZE <bytes>] [MAX_FILE_SIZE <bytes>] [MAP <file>] [MAP_FORMAT text|json] [TARGET any|avr|esp8266|esp32|cortex-m])")
    endif()
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "marovex_embed: unexpected arguments: ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    get_target_property(target_dir ${target} SOURCE_DIR)
    if(NOT target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
        message(FATAL_ERROR "marovex_embed: call it for '${target}' in the folder whose CMakeLists.txt "
                            "creates that target (${target_dir}): a generated source is built only "
                            "by targets of the folder that generates it")
    endif()
    foreach(file IN LISTS ARG_FILES)
        if(file MATCHES "\\$<")
            message(FATAL_ERROR "marovex_embed: FILES cannot hold generator expressions (${file}): "
                                "the files become dependencies when configuring; name each file by its path")
        endif()
    endforeach()
    if(NOT ARG_FORMAT)
        set(ARG_FORMAT auto)
    endif()
    if(NOT ARG_FORMAT MATCHES "^(auto|array|string|incbin|coff)$")
        message(FATAL_ERROR "marovex_embed: FORMAT must be auto, array, string, incbin or coff, not '${ARG_FORMAT}'")
    endif()
    if(DEFINED ARG_COMPRESS)
        if(NOT ARG_COMPRESS STREQUAL "gzip")
            message(FATAL_ERROR "marovex_embed: COMPRESS takes gzip, not '${ARG_COMPRESS}'")
        endif()
        if(NOT DEFINED ARG_TABLE)
            message(FATAL_ERROR "marovex_embed: COMPRESS needs a TABLE, which says how each file is stored")
        endif()
        if(ARG_FORMAT MATCHES "^(incbin|coff)$")
            message(FATAL_ERROR "marovex_embed: FORMAT ${ARG_FORMAT} embeds the files as they are: give FORMAT "
                                "string, array or auto with COMPRESS")
        endif()
    endif()
    # The globs as regular expressions, to list the chosen files below.
    foreach(kind INCLUDE EXCLUDE)
        set(${kind}_regexes)
        foreach(glob IN LISTS ARG_${kind})
            _marovex_embed_glob_regex("${glob}" regex)
            list(APPEND ${kind}_regexes "${regex}")
        endforeach()
    endforeach()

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

    # An .obj OUTPUT is an object file whatever FORMAT says; the compiler
    # that would have compiled a source tells auto what to pick.
    get_filename_component(extension "${output}" LAST_EXT)
    string(TOLOWER "${extension}" extension)
    set(format ${ARG_FORMAT})
    if(extension STREQUAL ".obj")
        if(NOT format MATCHES "^(auto|coff)$")
            message(FATAL_ERROR "marovex_embed: OUTPUT ${ARG_OUTPUT} is an object file, which only FORMAT coff "
                                "writes: give FORMAT coff or auto, or name the OUTPUT .c or .cpp")
        endif()
        if(NOT WIN32 AND NOT CYGWIN)
            message(FATAL_ERROR "marovex_embed: OUTPUT ${ARG_OUTPUT} would be a COFF object, which only "
                                "Windows linkers (link.exe, lld-link, MinGW's ld) take; this project builds "
                                "for ${CMAKE_SYSTEM_NAME}: name the OUTPUT .c or .cpp")
        endif()
        set(format coff)
        get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
        if("C" IN_LIST languages)
            set(language C)
        else()
            set(language CXX)
        endif()
    else()
        _marovex_embed_language("${output}" "${ARG_OUTPUT}" language)
    endif()
    if(NOT ARG_TARGET)
        set(ARG_TARGET any)
    endif()
    if(NOT ARG_TARGET MATCHES "^(any|avr|esp8266|esp32|cortex-m)$")
        message(FATAL_ERROR "marovex_embed: TARGET must be any, avr, esp8266, esp32 or cortex-m, not '${ARG_TARGET}'")
    endif()
    if(NOT ARG_TARGET STREQUAL "any" AND format STREQUAL "coff")
        message(FATAL_ERROR "marovex_embed: TARGET ${ARG_TARGET} needs a source: give FORMAT array, string or "
                            "incbin (or auto), and a .c or .cpp OUTPUT")
    endif()
    if(format STREQUAL "auto" AND (DEFINED ARG_COMPRESS OR ARG_TARGET STREQUAL "avr"))
        # avr keeps its pieces in C arrays, which strings compile fastest.
        set(format string)
    elseif(format STREQUAL "auto")
        set(compiler_id "${CMAKE_${language}_COMPILER_ID}")
        set(frontend "${CMAKE_${language}_COMPILER_FRONTEND_VARIANT}")
        if(compiler_id STREQUAL "MSVC" OR (compiler_id STREQUAL "Clang" AND frontend STREQUAL "MSVC"))
            set(format coff)
        elseif(EMSCRIPTEN OR CMAKE_SYSTEM_NAME STREQUAL "Emscripten")
            # The WebAssembly assembler has no .pushsection or .incbin.
            set(format string)
        elseif(compiler_id MATCHES "^(GNU|Clang|AppleClang)$")
            set(format incbin)
        else()
            set(format string)
        endif()
    endif()
    set(machine_option)
    if(format STREQUAL "coff")
        if(DEFINED ARG_TABLE)
            message(FATAL_ERROR "marovex_embed: a COFF object holds no TABLE: give FORMAT string or array "
                                "(and a .c or .cpp OUTPUT) for the table")
        endif()
        _marovex_embed_machine(${language} "${ARG_MACHINE}" machine)
        set(machine_option --machine ${machine})
        if(NOT extension STREQUAL ".obj")
            set(output "${output_dir}/${output_stem}.obj")
        endif()
    elseif(DEFINED ARG_MACHINE)
        message(FATAL_ERROR "marovex_embed: MACHINE is for FORMAT coff only")
    endif()

    set(files)
    foreach(file IN LISTS ARG_FILES)
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND files "${file}")
    endforeach()

    set(passed_on)
    if(DEFINED ARG_ALIGN)
        list(APPEND passed_on --align "${ARG_ALIGN}")
    endif()
    if(DEFINED ARG_SECTION)
        list(APPEND passed_on --section "${ARG_SECTION}")
    endif()
    if(DEFINED ARG_TABLE)
        list(APPEND passed_on --table "${ARG_TABLE}")
    endif()
    if(NOT ARG_TARGET STREQUAL "any")
        list(APPEND passed_on --target "${ARG_TARGET}")
    endif()
    if(ARG_HTTP)
        if(NOT DEFINED ARG_TABLE)
            message(FATAL_ERROR "marovex_embed: HTTP answers from the table: give TABLE <name> with HTTP")
        endif()
        list(APPEND passed_on --http)
    endif()
    if(DEFINED ARG_MAX_SIZE)
        list(APPEND passed_on --max-size "${ARG_MAX_SIZE}")
    endif()
    if(DEFINED ARG_MAX_FILE_SIZE)
        list(APPEND passed_on --max-file-size "${ARG_MAX_FILE_SIZE}")
    endif()
    set(map)
    if(DEFINED ARG_MAP)
        get_filename_component(map "${ARG_MAP}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
        list(APPEND passed_on --map "${map}")
        if(DEFINED ARG_MAP_FORMAT)
            list(APPEND passed_on --map-format "${ARG_MAP_FORMAT}")
        endif()
    endif()
    if(DEFINED ARG_COMPRESS)
        list(APPEND passed_on --compress "${ARG_COMPRESS}")
    endif()
    foreach(glob IN LISTS ARG_INCLUDE)
        list(APPEND passed_on "--include=${glob}")
    endforeach()
    foreach(glob IN LISTS ARG_EXCLUDE)
        list(APPEND passed_on "--exclude=${glob}")
    endforeach()
    if(ARG_HIDDEN)
        list(APPEND passed_on --hidden)
    endif()

    # The inputs reach marovexc through a list file, not the command line:
    # the build tools would hand some names to the shell unquoted ("w[1]"
    # is a pattern to it, which can name another folder). The list is
    # rewritten only when it changes, so that the output is not remade.
    set(list_file "${output}.inputs")
    set(list_content "")
    foreach(file IN LISTS files)
        if(file MATCHES "\n")
            message(FATAL_ERROR "marovex_embed: cannot embed '${file}': its name holds a line feed, which "
                                "no build tool can name; rename it")
        endif()
        string(APPEND list_content "${file}\n")
    endforeach()
    set(previous_list "")
    if(EXISTS "${list_file}")
        file(READ "${list_file}" previous_list)
    endif()
    if(NOT previous_list STREQUAL list_content)
        file(WRITE "${list_file}" "${list_content}")
    endif()

    # Files added under a folder or removed from one: the folders' files and
    # subfolders are listed when configuring, and CONFIGURE_DEPENDS checks
    # that list at every build; a folder's time changes when a file is added
    # or removed. (A dependency file cannot carry every name: Ninja 1.11
    # reads none holding ' " ; * ? | & < > ^ or a backquote, and CMake's
    # Makefile generators keep every path one ever named.)
    set(links "${output}.links")
    file(REMOVE_RECURSE "${links}")
    set(dependencies)
    foreach(file IN LISTS files)
        _marovex_embed_plain_path("${file}" "${links}" path)
        list(APPEND dependencies "${path}")
        if(NOT IS_DIRECTORY "${file}")
            continue()
        endif()
        # The folder's own path is no pattern: "[", "*" and "?" in it stand
        # for themselves.
        string(REGEX REPLACE "([][*?])" "[\\1]" pattern "${file}")
        file(GLOB_RECURSE found CONFIGURE_DEPENDS FOLLOW_SYMLINKS LIST_DIRECTORIES true "${pattern}/*")
        # CMake's list splits a name at ";": a piece that does not start
        # with the folder's path goes on the name before it. A name is taken
        # when the next begins, as one string (a list would split it again).
        string(LENGTH "${file}/" prefix)
        set(entry "")
        foreach(piece IN LISTS found ITEMS "${file}/")
            string(FIND "${piece}" "${file}/" at)
            if(NOT at EQUAL 0)
                string(APPEND entry ";${piece}")
                continue()
            endif()
            if(NOT "${entry}" STREQUAL "")
                string(SUBSTRING "${entry}" ${prefix} -1 relative)
                # Dot entries are skipped (unless HIDDEN), and so are links
                # that lead nowhere and files that the globs leave out.
                set(chosen TRUE)
                if(NOT IS_DIRECTORY "${entry}")
                    _marovex_embed_chosen("${relative}" "${INCLUDE_regexes}" "${EXCLUDE_regexes}" chosen)
                endif()
                if(chosen AND (ARG_HIDDEN OR NOT relative MATCHES "(^|/)\\.") AND EXISTS "${entry}")
                    _marovex_embed_plain_path("${entry}" "${links}" path)
                    list(APPEND dependencies "${path}")
                endif()
            endif()
            set(entry "${piece}")
        endforeach()
    endforeach()

    file(MAKE_DIRECTORY "${output_dir}")
    file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${output}")
    # marovexc built for the build machine by a project of its own (when
    # cross-compiling): the file it makes, once that project has run.
    if(MAROVEX_HOST_TOOL_TARGET)
        get_target_property(tool_dependency Marovex::marovexc IMPORTED_LOCATION)
        add_dependencies(${target} ${MAROVEX_HOST_TOOL_TARGET})
    else()
        set(tool_dependency Marovex::marovexc)
    endif()
    add_custom_command(
        OUTPUT "${output}" "${header}" ${map}
        COMMAND Marovex::marovexc --format ${format} ${machine_option} ${passed_on}
                -o "${output}" --files-from "${list_file}"
        DEPENDS ${dependencies} "${list_file}" ${tool_dependency}
        COMMENT "Embedding ${shown} (${format})"
        VERBATIM)
    # incbin reads the files when the source is compiled: its object depends
    # on them too, even when the regenerated source is the same. (A file
    # under a folder reruns marovexc, which writes the source anew.)
    if(format STREQUAL "coff")
        # Linked as it is, like an object a compiler wrote.
        set_source_files_properties("${output}" PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    else()
        set_source_files_properties("${output}" PROPERTIES OBJECT_DEPENDS "${dependencies}")
    endif()
    if(format STREQUAL "incbin")
        # An LTO object's symbol table leaves out what top-level assembly
        # defines, so a static library's member would never be linked in.
        set_source_files_properties("${output}" PROPERTIES COMPILE_OPTIONS "-fno-lto")
    endif()
    target_sources(${target} PRIVATE "${output}" "${header}")
    target_include_directories(${target} PRIVATE "${output_dir}")
endfunction()

# The build tools cannot all name every path as a dependency: CMake reads
# "\\" as a separator, Ninja's build file ends a path at "|", and Make reads
# "(" as an archive member, ":" as a rule, "[", "*" and "?" as patterns.
# Such a path is given to them as a symbolic link of a plain name in the build
# folder, whose time is that of the file or folder it leads to.
function(_marovex_embed_plain_path path links result)
    if(path MATCHES "[][()|:*?\\#$%=;'\"&<>`]")
        if(WIN32)
            message(FATAL_ERROR "marovex_embed: the build tools cannot name '${path}' as a dependency: "
                                "rename it without ( ) [ ] # $ % = ; ' &")
        endif()
        string(MD5 key "${path}")
        file(MAKE_DIRECTORY "${links}")
        file(CREATE_LINK "${path}" "${links}/${key}" RESULT failed SYMBOLIC)
        if(failed)
            message(FATAL_ERROR "marovex_embed: the build tools cannot name '${path}' as a dependency, "
                                "and a link to it could not be made (${failed}): rename it")
        endif()
        set(path "${links}/${key}")
    endif()
    set(${result} "${path}" PARENT_SCOPE)
endfunction()

# Stops configuring unless program (MAROVEX_EXECUTABLE) is a marovexc that
# runs on the build machine with the version (major.minor) that this Marovex
# has, so that a wrong path, another program or a marovexc built for the
# target is said at once, not as an unrelated failure of the build.
function(_marovex_check_executable program version)
    set(what "MAROVEX_EXECUTABLE is \"${program}\"")
    set(needed "it must be a marovexc ${version} built for the build machine")
    if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
        message(FATAL_ERROR "${what}, which does not exist: ${needed}.")
    endif()
    execute_process(COMMAND "${program}" --version
                    OUTPUT_VARIABLE printed ERROR_QUIET RESULT_VARIABLE result)
    string(STRIP "${printed}" printed)
    if(NOT result EQUAL 0)
        # result is the exit code, or the system's reason when it did not start.
        if(result MATCHES "^[0-9]+$")
            set(result "it exited with ${result}")
        endif()
        message(FATAL_ERROR "${what}, which does not run here (${result}): ${needed}, not for the target.")
    endif()
    if(NOT printed MATCHES "^marovexc ([0-9]+)\\.([0-9]+)\\.[0-9]+")
        message(FATAL_ERROR "${what}, which is not marovexc (its --version printed \"${printed}\"): ${needed}.")
    endif()
    if(NOT version MATCHES "^${CMAKE_MATCH_1}\\.${CMAKE_MATCH_2}(\\.|$)")
        message(FATAL_ERROR "${what}, which is ${printed}: ${needed}.")
    endif()
    message(STATUS "marovexc for the build machine: ${program} (${printed})")
endfunction()

# A glob of marovexc's --include and --exclude as a regular expression over
# the relative name, with marovexc's meaning: "*", "?" and "[...]" stop at
# "/", "**" does not, "**/" matches no folder too; a glob without "/" matches
# the name at any depth, one that starts with "/" or "./" from the top, and
# one that ends in "/" every file under such folders.
function(_marovex_embed_glob_regex glob result)
    set(anchored FALSE)
    if(glob MATCHES "^\\./")
        string(SUBSTRING "${glob}" 2 -1 glob)
        set(anchored TRUE)
    elseif(glob MATCHES "^/")
        string(SUBSTRING "${glob}" 1 -1 glob)
        set(anchored TRUE)
    endif()
    string(REGEX REPLACE "/$" "" body "${glob}")
    if(NOT anchored AND NOT body MATCHES "/")
        set(glob "**/${glob}")
    endif()
    if(glob MATCHES "/$")
        string(APPEND glob "**")
    endif()
    set(regex "")
    string(LENGTH "${glob}" length)
    set(at 0)
    while(at LESS length)
        string(SUBSTRING "${glob}" ${at} 3 next)
        string(SUBSTRING "${glob}" ${at} 1 char)
        math(EXPR after "${at} + 1")
        string(SUBSTRING "${glob}" ${after} -1 rest)
        if(next STREQUAL "**/")
            string(APPEND regex "(.*/)?")
            math(EXPR after "${at} + 3")
        elseif(next MATCHES "^\\*\\*")
            string(APPEND regex ".*")
            math(EXPR after "${at} + 2")
        elseif(char STREQUAL "*")
            string(APPEND regex "[^/]*")
        elseif(char STREQUAL "?")
            string(APPEND regex "[^/]")
        elseif(char STREQUAL "[" AND rest MATCHES "^([!^]?)(.[^]]*)]")
            # A class, "!" or "^" first to negate, "]" first a member; never "/".
            set(members "${CMAKE_MATCH_2}")
            string(LENGTH "${CMAKE_MATCH_0}" class_length)
            math(EXPR after "${after} + ${class_length}")
            if(CMAKE_MATCH_1)
                # "]" must stay first to be a member.
                if(members MATCHES "^]")
                    string(SUBSTRING "${members}" 1 -1 members)
                    string(APPEND regex "[^]/${members}]")
                else()
                    string(APPEND regex "[^/${members}]")
                endif()
            else()
                string(REPLACE "/" "" members "${members}")
                string(APPEND regex "[${members}]")
            endif()
        elseif(char MATCHES "[][.+^$()|{}\\]")
            string(APPEND regex "\\${char}")
        else()
            string(APPEND regex "${char}")
        endif()
        set(at ${after})
    endwhile()
    set(${result} "^${regex}$" PARENT_SCOPE)
endfunction()

# Whether the globs take the file of this relative name.
function(_marovex_embed_chosen relative includes excludes result)
    set(chosen TRUE)
    if(includes)
        set(chosen FALSE)
        foreach(regex IN LISTS includes)
            if(relative MATCHES "${regex}")
                set(chosen TRUE)
                break()
            endif()
        endforeach()
    endif()
    foreach(regex IN LISTS excludes)
        if(relative MATCHES "${regex}")
            set(chosen FALSE)
        endif()
    endforeach()
    set(${result} ${chosen} PARENT_SCOPE)
endfunction()

# The language the generated source is compiled as, by its extension as GCC
# and CMake see it. A language the project has not enabled would leave the
# source uncompiled, and a C source compiled as C++ would give its arrays
# internal linkage, so that is refused.
function(_marovex_embed_language output given result)
    get_filename_component(extension "${output}" LAST_EXT)
    string(TOLOWER "${extension}" lower)
    if(extension STREQUAL ".C" OR lower MATCHES "^\\.(cc|cp|cpp|cxx|c\\+\\+)$")
        set(language CXX)
        set(other .c)
    else()
        set(language C)
        set(other .cpp)
    endif()
    get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
    if(NOT language IN_LIST languages)
        message(FATAL_ERROR "marovex_embed: OUTPUT ${given} is compiled as ${language}, which this "
                            "project has not enabled: enable ${language} (project() or "
                            "enable_language(${language})), or name the OUTPUT ${other}")
    endif()
    set(${result} ${language} PARENT_SCOPE)
endfunction()

# The machine of a COFF object: the one given, else the compiler's target as
# CMake knows it. Refused when neither tells.
function(_marovex_embed_machine language given result)
    set(machine "${given}")
    if(NOT machine)
        set(machine "${CMAKE_${language}_COMPILER_ARCHITECTURE_ID}")
    endif()
    if(NOT machine)
        set(machine "${CMAKE_SYSTEM_PROCESSOR}")
    endif()
    string(TOLOWER "${machine}" machine)
    if(machine MATCHES "^(x64|amd64|x86_64|em64t)$")
        if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT given)
            set(machine x86)
        else()
            set(machine x64)
        endif()
    elseif(machine MATCHES "^(x86|i[3-6]86)$")
        set(machine x86)
    elseif(machine MATCHES "^(arm64|aarch64)$")
        set(machine arm64)
    else()
        message(FATAL_ERROR "marovex_embed: cannot write a COFF object for the machine '${machine}': "
                            "give MACHINE x64, x86 or arm64, or FORMAT string")
    endif()
    set(${result} ${machine} PARENT_SCOPE)
endfunction()
