# Shared by the test scripts that build example projects (cmake -P).

# The configuration to build; Release unless CONFIG is given.
if(NOT CONFIG)
    set(CONFIG Release)
endif()

# Runs a command and stops the script with its output when it fails;
# output holds what it printed.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

# Runs the program "consumer" that the example project built in the folder
# build (in its configuration's folder with multi-configuration
# generators); output holds what it printed.
function(run_consumer build)
    unset(consumer)
    find_program(consumer consumer PATHS "${build}" "${build}/${CONFIG}" NO_DEFAULT_PATH NO_CACHE)
    run("${consumer}")
    set(output "${output}" PARENT_SCOPE)
endfunction()
