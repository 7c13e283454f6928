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
