# Whether README.md holds the table of sorts exactly as `sort_figures --markdown` prints it from
# the table of sorts: every line of it, in a row, alone between two blank lines.
# cmake -DFIGURES=<sort_figures> -DREADME=<README.md> -P check_readme_sorts.cmake
execute_process(COMMAND ${FIGURES} --markdown OUTPUT_VARIABLE table RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "sort_figures --markdown failed: ${result}")
endif()
file(READ ${README} readme)
string(FIND "${readme}" "\n\n${table}\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "README.md does not hold the table of sorts as sort_figures --markdown "
                        "prints it; its output, to put under \"## The sorts\":\n${table}")
endif()
