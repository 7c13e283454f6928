# Installs Marovex into a fresh prefix, moves it, builds the consumer project
# against it, changes one embedded file and checks that a rebuild picks it up.
#   cmake -DMAROVEX_BUILD_DIR=... -DMAROVEX_SOURCE_DIR=... -DWORK_DIR=...
#         -DGENERATOR=... [-DCONFIG=...] -P run.cmake
foreach(variable MAROVEX_BUILD_DIR MAROVEX_SOURCE_DIR WORK_DIR GENERATOR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/../ScriptHelpers.cmake)

# Changes the embedded greeting, rebuilds, and checks that the arrays were
# regenerated and the program sees the new bytes; build_output is what the
# build printed.
function(change_greeting text)
    # Let the file system clock move on, so the change is newer than the output.
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
    file(WRITE "${assets}/greeting.txt" "${text}")
    run(${CMAKE_COMMAND} --build "${build}" --config ${CONFIG})
    if(NOT output MATCHES "Embedding")
        message(FATAL_ERROR "${format}: changing an embedded file did not regenerate the arrays:\n${output}")
    endif()
    set(build_output "${output}" PARENT_SCOPE)
    run_consumer("${build}")
    if(NOT output MATCHES "embedded: ${text}")
        message(FATAL_ERROR "${format}: the rebuilt program does not see the new bytes: ${output}")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
set(assets "${WORK_DIR}/assets")
set(build "${WORK_DIR}/build")

# Installed in one place and moved to another, as a copied or vcpkg-style
# installation is: the package finds marovexc relative to itself.
run(${CMAKE_COMMAND} --install "${MAROVEX_BUILD_DIR}" --prefix "${WORK_DIR}/installed-elsewhere" --config ${CONFIG})
file(RENAME "${WORK_DIR}/installed-elsewhere" "${prefix}")

file(WRITE "${assets}/greeting.txt" "first greeting")
file(COPY "${MAROVEX_SOURCE_DIR}/resources/icon/hicolor/16x16/apps/marovex.png" DESTINATION "${assets}")
file(RENAME "${assets}/marovex.png" "${assets}/icon.png")

# Every format, and auto, which picks incbin for GCC and Clang.
foreach(format auto array string incbin)
    set(build "${WORK_DIR}/build-${format}")
    set(expected ${format})
    if(format STREQUAL "auto")
        set(expected "(incbin|string|array)")
    endif()
    file(WRITE "${assets}/greeting.txt" "first greeting")

    run(${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer" -B "${build}" -G "${GENERATOR}"
        -DCMAKE_BUILD_TYPE=${CONFIG} "-DCMAKE_PREFIX_PATH=${prefix}" "-DASSET_DIR=${assets}"
        -DEMBED_FORMAT=${format})
    # marovexc is a program the consumer only runs: the package must not
    # bring Qt into the consumer's build.
    file(STRINGS "${build}/CMakeCache.txt" qt_entries REGEX "^Qt[0-9]*(Core)?_DIR")
    if(qt_entries)
        message(FATAL_ERROR "find_package(Marovex) pulled Qt into the consumer: ${qt_entries}")
    endif()
    run(${CMAKE_COMMAND} --build "${build}" --config ${CONFIG})
    if(NOT output MATCHES "Embedding [^\n]*\\(${expected}\\)")
        message(FATAL_ERROR "${format}: the first build did not generate the arrays:\n${output}")
    endif()
    if(format STREQUAL "auto")
        string(REGEX MATCH "\\((incbin|string|array)\\)" chosen "${output}")
        message(STATUS "FORMAT auto chose ${chosen}")
    endif()

    run_consumer("${build}")
    if(NOT output MATCHES "embedded: first greeting")
        message(FATAL_ERROR "${format}: unexpected output of the first build: ${output}")
    endif()

    # A build with nothing changed regenerates nothing.
    run(${CMAKE_COMMAND} --build "${build}" --config ${CONFIG})
    if(output MATCHES "Embedding")
        message(FATAL_ERROR "${format}: an up-to-date build regenerated the arrays:\n${output}")
    endif()

    # New bytes of the same size leave the header as it was: what includes
    # it is not rebuilt (Ninja sees that the header kept its time).
    change_greeting("first greetinG")
    if(GENERATOR MATCHES "Ninja" AND build_output MATCHES "main\\.cpp")
        message(FATAL_ERROR "${format}: an unchanged header rebuilt what includes it:\n${build_output}")
    endif()
    change_greeting("second, longer greeting")
endforeach()

# incbin (what auto picks for GCC and Clang) in a static library of an LTO
# build: the arrays' object is built without LTO, so the linker sees them.
if(NOT WIN32)
    set(build "${WORK_DIR}/build-static-lto")
    run(${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer" -B "${build}" -G "${GENERATOR}"
        -DCMAKE_BUILD_TYPE=${CONFIG} "-DCMAKE_PREFIX_PATH=${prefix}" "-DASSET_DIR=${assets}"
        -DEMBED_STATIC=ON -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON)
    run(${CMAKE_COMMAND} --build "${build}" --config ${CONFIG})
    run_consumer("${build}")
    if(NOT output MATCHES "embedded: second, longer greeting")
        message(FATAL_ERROR "static library with LTO: unexpected output: ${output}")
    endif()
    # ALIGN and SECTION reach marovexc.
    file(READ "${build}/embedded/assets.cpp" generated)
    if(NOT generated MATCHES "marovex_assets" OR NOT generated MATCHES "(balign 64|alignas\\(64\\))")
        message(FATAL_ERROR "ALIGN and SECTION did not reach the generated source")
    endif()
endif()

# MAX_SIZE and MAP reach marovexc: over the budget the build stops at the
# embedding step, naming the budget; a budget that holds the files builds,
# and the map tells where their bytes went.
set(build "${WORK_DIR}/build-budget")
run(${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer" -B "${build}" -G "${GENERATOR}"
    -DCMAKE_BUILD_TYPE=${CONFIG} "-DCMAKE_PREFIX_PATH=${prefix}" "-DASSET_DIR=${assets}" -DEMBED_MAX_SIZE=10)
execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}" --config ${CONFIG}
                RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(failed EQUAL 0 OR NOT said MATCHES "over the budget of 10 bytes")
    message(FATAL_ERROR "MAX_SIZE 10: the build did not stop naming the budget:\n${said}")
endif()
run(${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer" -B "${build}" -DEMBED_MAX_SIZE=1000000)
run(${CMAKE_COMMAND} --build "${build}" --config ${CONFIG})
run_consumer("${build}")
if(NOT output MATCHES "embedded: second, longer greeting")
    message(FATAL_ERROR "MAX_SIZE 1000000: unexpected output: ${output}")
endif()
file(READ "${build}/embedded/assets.map" map)
if(NOT map MATCHES "greeting.txt +_greeting_txt +23 +23")
    message(FATAL_ERROR "MAP: the map does not list the greeting:\n${map}")
endif()

# A folder with a table: adding, removing and changing a file under it
# regenerates the output, with Ninja and with Makefiles, through the list
# made when configuring. The folder's name and its files' names hold what
# the shell, Make and Ninja read as syntax; a sibling folder that the
# folder's name matches as a pattern must not be embedded instead, and a
# link that leads nowhere is skipped.
function(check_web expected)
    run("${web}")
    if(NOT output STREQUAL expected)
        message(FATAL_ERROR "${generator}: the program lists\n${output}instead of\n${expected}")
    endif()
endfunction()
function(build_web must_embed)
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
    run(${CMAKE_COMMAND} --build "${build}" --config ${CONFIG})
    if(must_embed AND NOT output MATCHES "Embedding")
        message(FATAL_ERROR "${generator}: a change under the folder did not regenerate the output:\n${output}")
    elseif(NOT must_embed AND output MATCHES "Embedding")
        message(FATAL_ERROR "${generator}: an up-to-date build regenerated the output:\n${output}")
    endif()
endfunction()
set(folder_generators "${GENERATOR}")
find_program(make_program NAMES gmake make NO_CACHE)
if(make_program AND NOT GENERATOR STREQUAL "Unix Makefiles" AND NOT WIN32)
    list(APPEND folder_generators "Unix Makefiles")
endif()
foreach(generator IN LISTS folder_generators)
    string(MAKE_C_IDENTIFIER "${generator}" name)
    set(build "${WORK_DIR}/build-folder-${name}")
    set(www "${WORK_DIR}/w[1] (${name})")
    file(REMOVE_RECURSE "${www}" "${WORK_DIR}/w1 (${name})")
    file(WRITE "${WORK_DIR}/w1 (${name})/impostor.txt" "matched as a pattern")
    file(WRITE "${www}/index.html" "home")
    file(WRITE "${www}/css/site.css" "body")
    file(WRITE "${www}/.git/HEAD" "hidden")
    if(NOT WIN32)
        file(WRITE "${www}/logo (1)=it's$#.txt" "odd")
        string(ASCII 59 semicolon)
        file(WRITE "${www}/a${semicolon}b.txt" "semicolon")
        file(CREATE_LINK "${www}/nowhere" "${www}/dangling" SYMBOLIC)
        set(odd "a;b.txt=semicolon\n")
        set(odd_after "logo (1)=it's$#.txt=odd\n")
    endif()
    run(${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer/folders" -B "${build}" -G "${generator}"
        -DCMAKE_BUILD_TYPE=${CONFIG} "-DCMAKE_PREFIX_PATH=${prefix}" "-DWEB_DIR=${www}")
    run(${CMAKE_COMMAND} --build "${build}" --config ${CONFIG})
    unset(web)
    find_program(web web PATHS "${build}" "${build}/${CONFIG}" NO_DEFAULT_PATH NO_CACHE)
    check_web("${odd}css/site.css=body\nindex.html=home\n${odd_after}")
    build_web(FALSE)

    file(WRITE "${www}/css/more/new.css" "new")
    build_web(TRUE)
    check_web("${odd}css/more/new.css=new\ncss/site.css=body\nindex.html=home\n${odd_after}")

    file(REMOVE "${www}/index.html")
    build_web(TRUE)
    check_web("${odd}css/more/new.css=new\ncss/site.css=body\n${odd_after}")

    # The same size: with incbin only the object, compiled again, sees it.
    file(WRITE "${www}/css/site.css" "BODY")
    build_web(TRUE)
    check_web("${odd}css/more/new.css=new\ncss/site.css=BODY\n${odd_after}")
    if(NOT WIN32)
        file(WRITE "${www}/a${semicolon}b.txt" "SEMICOLON")
        build_web(TRUE)
        check_web("a;b.txt=SEMICOLON\ncss/more/new.css=new\ncss/site.css=BODY\n${odd_after}")
        set(odd "a;b.txt=SEMICOLON\n")
    endif()
    build_web(FALSE)

    # EXCLUDE and HIDDEN: the files they take are embedded and rebuild the
    # output when they change; a file left out does not.
    set(build "${WORK_DIR}/build-choice-${name}")
    run(${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer/folders" -B "${build}" -G "${generator}"
        -DCMAKE_BUILD_TYPE=${CONFIG} "-DCMAKE_PREFIX_PATH=${prefix}" "-DWEB_DIR=${www}" -DEMBED_CHOICE=ON)
    run(${CMAKE_COMMAND} --build "${build}" --config ${CONFIG})
    unset(web)
    find_program(web web PATHS "${build}" "${build}/${CONFIG}" NO_DEFAULT_PATH NO_CACHE)
    check_web(".git/HEAD=hidden\n${odd}css/more/new.css=new\n${odd_after}")
    file(WRITE "${www}/css/site.css" "LEFT OUT")
    build_web(FALSE)
    file(WRITE "${www}/.git/HEAD" "taken")
    build_web(TRUE)
    check_web(".git/HEAD=taken\n${odd}css/more/new.css=new\n${odd_after}")
endforeach()

# clang-cl and lld-link for Windows, x64, x86 and arm64: FORMAT auto picks
# coff for the compiler's machine, the object links into the program, and a
# changed file is embedded again. The x64 program runs under Wine.
find_program(clang_cl NAMES clang-cl clang-cl-19 clang-cl-14 NO_CACHE)
find_program(lld_link NAMES lld-link lld-link-19 lld-link-14 NO_CACHE)
find_program(llvm_lib NAMES llvm-lib llvm-lib-19 llvm-lib-14 NO_CACHE)
find_program(llvm_rc NAMES llvm-rc llvm-rc-19 llvm-rc-14 NO_CACHE)
find_program(llvm_mt NAMES llvm-mt llvm-mt-19 llvm-mt-14 NO_CACHE)
find_program(wine NAMES wine NO_CACHE)
# MinGW's import library gives the freestanding program ExitProcess.
set(kernel32)
find_program(mingw_gcc NAMES x86_64-w64-mingw32-gcc NO_CACHE)
if(mingw_gcc)
    execute_process(COMMAND "${mingw_gcc}" -print-file-name=libkernel32.a
                    OUTPUT_VARIABLE kernel32 OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT GENERATOR MATCHES "Ninja" OR NOT clang_cl OR NOT lld_link OR NOT llvm_lib OR NOT llvm_rc OR NOT llvm_mt
   OR NOT EXISTS "${kernel32}")
    message(STATUS "clang-cl, lld-link, llvm-lib, llvm-rc, llvm-mt or MinGW-w64 missing, or not Ninja: "
                   "COFF builds skipped")
else()
    foreach(machine AMD64 X86 ARM64)
        set(variant "clang-cl ${machine}")
        set(build "${WORK_DIR}/build-coff-${machine}")
        set(greeting "hello from ${machine}")
        file(WRITE "${assets}/greeting.txt" "${greeting}")
        run(${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer/coff" -B "${build}" -G "${GENERATOR}"
            -DCMAKE_BUILD_TYPE=${CONFIG} "-DCMAKE_PREFIX_PATH=${prefix}" "-DASSET_DIR=${assets}"
            "-DCMAKE_TOOLCHAIN_FILE=${MAROVEX_SOURCE_DIR}/tests/consumer/coff/toolchain.cmake"
            -DMACHINE=${machine} "-DCLANG_CL=${clang_cl}" "-DLLD_LINK=${lld_link}" "-DLLVM_LIB=${llvm_lib}"
            "-DLLVM_RC=${llvm_rc}" "-DLLVM_MT=${llvm_mt}" "-DKERNEL32=${kernel32}" "-DGREETING=${greeting}")
        run(${CMAKE_COMMAND} --build "${build}")
        if(NOT output MATCHES "Embedding embedded/assets.obj \\(coff\\)")
            message(FATAL_ERROR "${variant}: FORMAT auto did not pick coff:\n${output}")
        endif()
        file(READ "${build}/embedded/assets.obj" object LIMIT 2 HEX)
        message(STATUS "FORMAT auto chose coff for clang-cl, ${machine}: machine field ${object}")
        set(expected_machine_AMD64 6486)
        set(expected_machine_X86 4c01)
        set(expected_machine_ARM64 64aa)
        if(NOT object STREQUAL expected_machine_${machine})
            message(FATAL_ERROR "${variant}: the object is for the wrong machine (${object})")
        endif()
        if(machine STREQUAL "AMD64" AND wine)
            set(ENV{WINEDEBUG} -all)
            run("${wine}" "${build}/consumer.exe")
        endif()
        # Nothing changed: nothing to do; a changed file: embedded again.
        run(${CMAKE_COMMAND} --build "${build}")
        if(output MATCHES "Embedding")
            message(FATAL_ERROR "${variant}: an up-to-date build regenerated the object:\n${output}")
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
        file(WRITE "${assets}/greeting.txt" "changed")
        run(${CMAKE_COMMAND} --build "${build}")
        if(NOT output MATCHES "Embedding")
            message(FATAL_ERROR "${variant}: a changed file was not embedded again:\n${output}")
        endif()
        if(machine STREQUAL "AMD64" AND wine)
            execute_process(COMMAND "${wine}" "${build}/consumer.exe" RESULT_VARIABLE result)
            if(result EQUAL 0)
                message(FATAL_ERROR "${variant}: the program still sees the old greeting")
            endif()
        endif()
    endforeach()
    file(WRITE "${assets}/greeting.txt" "second, longer greeting")
endif()

# An ATmega2560 program: TARGET avr reaches marovexc, FORMAT auto picks
# string, and simavr runs what avr-gcc made of it. A cross toolchain looks
# for packages under its own root only: Marovex_DIR finds it.
file(GLOB_RECURSE marovex_config "${prefix}/MarovexConfig.cmake")
get_filename_component(marovex_dir "${marovex_config}" DIRECTORY)
find_program(avr_gcc NAMES avr-gcc NO_CACHE)
find_program(simavr NAMES simavr NO_CACHE)
if(NOT avr_gcc OR NOT simavr)
    message(STATUS "avr-gcc or simavr missing: the AVR build skipped")
else()
    set(build "${WORK_DIR}/build-avr")
    run(${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer/avr" -B "${build}" -G "${GENERATOR}"
        -DCMAKE_BUILD_TYPE=${CONFIG} "-DMarovex_DIR=${marovex_dir}" "-DASSET_DIR=${assets}"
        "-DCMAKE_TOOLCHAIN_FILE=${MAROVEX_SOURCE_DIR}/tests/consumer/avr/toolchain.cmake")
    run(${CMAKE_COMMAND} --build "${build}")
    if(NOT output MATCHES "Embedding [^\n]*\\(string\\)")
        message(FATAL_ERROR "AVR: FORMAT auto did not pick string:\n${output}")
    endif()
    file(READ "${build}/assets.map" map)
    if(NOT map MATCHES "\\.progmem\\.data")
        message(FATAL_ERROR "AVR: the map does not place the files in program memory:\n${map}")
    endif()
    file(READ "${assets}/greeting.txt" greeting)
    # simavr shows the UART's lines on its standard error.
    execute_process(COMMAND "${simavr}" -m atmega2560 -f 16000000 "${build}/consumer" TIMEOUT 60
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT "${out}${err}" MATCHES "embedded: ${greeting}")
        message(FATAL_ERROR "AVR: the program does not read the greeting: ${out}${err}")
    endif()
    message(STATUS "AVR: FORMAT auto chose string, and simavr runs the program")
endif()

# Emscripten: the WebAssembly assembler takes no incbin, so FORMAT auto picks
# string, and the program run by node reads the files it embedded. A cross
# toolchain looks for packages under its own root only: Marovex_DIR finds it.
# Debug: Debian's Emscripten minifies optimized builds with a node module that
# a node from elsewhere does not find.
find_program(emcmake NAMES emcmake NO_CACHE)
find_program(node NAMES node nodejs NO_CACHE)
if(NOT emcmake OR NOT node)
    message(STATUS "Emscripten or node missing: the WebAssembly build skipped")
else()
    set(build "${WORK_DIR}/build-emscripten")
    file(WRITE "${assets}/greeting.txt" "first greeting")
    run(${emcmake} ${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer" -B "${build}" -G "${GENERATOR}"
        -DCMAKE_BUILD_TYPE=Debug "-DMarovex_DIR=${marovex_dir}" "-DASSET_DIR=${assets}" -DEMBED_FORMAT=auto
        "-DCMAKE_EXE_LINKER_FLAGS=-sNODERAWFS=1")
    run(${CMAKE_COMMAND} --build "${build}")
    if(NOT output MATCHES "Embedding [^\n]*\\(string\\)")
        message(FATAL_ERROR "Emscripten: FORMAT auto did not pick string:\n${output}")
    endif()
    # Emscripten 3.1 loads the .wasm with fetch() where node has one, which
    # takes no file paths.
    run("${node}" --no-experimental-fetch "${build}/consumer.js")
    if(NOT output MATCHES "embedded: first greeting")
        message(FATAL_ERROR "Emscripten: unexpected output of the program: ${output}")
    endif()
    message(STATUS "Emscripten: FORMAT auto chose string, and node runs the program")
endif()

# Calls that cannot build are refused when configuring, saying what to do.
foreach(refusal
        "clash|embedded/assets.c would write the header"
        "genex|FILES cannot hold generator expressions"
        "subdir|in the folder whose CMakeLists.txt creates that target"
        "c-output|enable C \\(project\\(\\) or enable_language\\(C\\)\\), or name the OUTPUT .cpp"
        "obj-on-linux|which only Windows linkers \\(link.exe, lld-link, MinGW's ld\\) take"
        "obj-as-array|which only FORMAT coff writes")
    string(REPLACE "|" ";" refusal "${refusal}")
    list(GET refusal 0 kind)
    list(GET refusal 1 expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer" -B "${WORK_DIR}/build-${kind}"
            -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${prefix}" "-DASSET_DIR=${assets}" -DEMBED_REFUSAL=${kind}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \n]+" " " flat "${out}")
    if(result EQUAL 0 OR NOT flat MATCHES "${expected}")
        message(FATAL_ERROR "marovex_embed did not refuse ${kind}:\n${out}")
    endif()
endforeach()
# MAROVEX_EXECUTABLE is checked when configuring: a missing path, another
# program or one that does not run here is said at once, naming what is needed.
file(WRITE "${WORK_DIR}/marovexc-for-the-target" "MZ, not a program for this machine\n")
file(CHMOD "${WORK_DIR}/marovexc-for-the-target" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
foreach(wrong
        "${WORK_DIR}/no-such-marovexc|which does not exist"
        "${CMAKE_COMMAND}|which is not marovexc \\(its --version printed \"cmake version"
        "${WORK_DIR}/marovexc-for-the-target|which does not run here")
    string(REPLACE "|" ";" wrong "${wrong}")
    list(GET wrong 0 program)
    list(GET wrong 1 expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer" -B "${WORK_DIR}/build-executable"
            -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${prefix}" "-DASSET_DIR=${assets}"
            "-DMAROVEX_EXECUTABLE=${program}"
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(REMOVE_RECURSE "${WORK_DIR}/build-executable")
    string(REGEX REPLACE "[ \n]+" " " flat "${out}")
    if(result EQUAL 0 OR NOT flat MATCHES "MAROVEX_EXECUTABLE is \"[^\"]*\", ${expected}"
       OR NOT flat MATCHES "it must be a marovexc [0-9.]+ built for the build machine")
        message(FATAL_ERROR "MAROVEX_EXECUTABLE=${program} was not refused as it should be:\n${out}")
    endif()
endforeach()
run(${CMAKE_COMMAND} -S "${MAROVEX_SOURCE_DIR}/tests/consumer" -B "${WORK_DIR}/build-executable"
    -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${prefix}" "-DASSET_DIR=${assets}"
    "-DMAROVEX_EXECUTABLE=${prefix}/bin/marovexc")
if(NOT output MATCHES "marovexc for the build machine: [^\n]*marovexc \\(marovexc [0-9.]+\\)")
    message(FATAL_ERROR "a right MAROVEX_EXECUTABLE was not taken:\n${output}")
endif()
message(STATUS "consumer project: every format built, embedded and rebuilt on change; folders tracked")
