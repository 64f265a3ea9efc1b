# Unpacks the Debian package into a throwaway root as dpkg installs it, and checks it there: its
# control fields, that it carries exactly what `cmake --install` puts on a desktop, and that the
# program is stripped. With RUN_VERSION it runs the unpacked program's --version instead; with
# HARDENING_CHECK it checks the program's and the modules' hardening.

file(REMOVE_RECURSE ${UNPACKED})
execute_process(COMMAND dpkg -x ${DEB} ${UNPACKED} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg -x ${DEB} failed (${status})")
endif()
set(program ${UNPACKED}/usr/bin/sortvis)

if(RUN_VERSION)
    # No display: --version must answer before the program opens a window.
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=QT_QPA_PLATFORM ${program} --version
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
    if(NOT status EQUAL 0 OR NOT output STREQUAL "sortvis ${VERSION}\n")
        message(FATAL_ERROR "sortvis --version exited with '${status}' and printed '${output}'"
            " (expected 'sortvis ${VERSION}'); its errors: ${errors}")
    endif()
    string(STRIP "${output}" output)
    message(STATUS "${output}")
    return()
endif()

if(HARDENING_CHECK)
    set(modules ${UNPACKED}/usr/${MODULE_DIR}/libsortvis-record.so
        ${UNPACKED}/usr/${MODULE_DIR}/libsortvis-sound.so ${UNPACKED}/usr/${MODULE_DIR}/sortvis-script)
    # Fortified calls, stack protector, relocations read-only and bound at start, position
    # independence, and the control flow's protection where the distribution's flags have it.
    set(options "")
    if(NOT CF_PROTECTION)
        list(APPEND options --nocfprotection)
    endif()
    # The sound module's only libc calls that fortifying knows are the memcpy, memmove and memset
    # with which the C++ library copies and zeroes buffers of a size known only at run time,
    # which no fortified call can check: hardening-check's own false alarm. Everything else is
    # asked of it too.
    foreach(file ${program} ${modules})
        set(exempt "")
        # The script worker's reads and writes are into buffers of the size they name, which
        # the compiler proves safe: no call is left to fortify, the same false alarm.
        if(file MATCHES "libsortvis-sound|sortvis-script")
            set(exempt --nofortify)
        endif()
        execute_process(COMMAND ${HARDENING_CHECK} ${options} ${exempt} ${file}
            RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
        message(STATUS "${report}")
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "hardening-check failed (${status}) on ${file}")
        endif()
    endforeach()
    # lintian's own reading of the same, with its pedantic tags.
    execute_process(
        COMMAND ${LINTIAN} --pedantic --display-info --tags
            hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,hardening-no-pie
            ${DEB}
        RESULT_VARIABLE status OUTPUT_VARIABLE tags ERROR_VARIABLE tags)
    # The worker's tag is the false alarm above.
    string(REGEX REPLACE "[^\n]*hardening-no-fortify-functions [[]usr/${MODULE_DIR}/sortvis-script[]][^\n]*"
        "" tags "${tags}")
    if(NOT status EQUAL 0 OR tags MATCHES "hardening-")
        message(FATAL_ERROR "lintian (${status}) reports:\n${tags}")
    endif()
    return()
endif()

set(failures "")
function(fail text)
    set(failures "${failures}\n  ${text}" PARENT_SCOPE)
endfunction()

foreach(field Package Version Section Maintainer Depends Description)
    execute_process(COMMAND dpkg-deb --field ${DEB} ${field}
        OUTPUT_VARIABLE ${field} OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()
if(NOT Package STREQUAL "sortvis" OR NOT Version STREQUAL VERSION)
    fail("the package is '${Package}' '${Version}', not 'sortvis' '${VERSION}'")
endif()
if(NOT Section STREQUAL "education")
    fail("the section is '${Section}'")
endif()
if(NOT Maintainer MATCHES "^[^<]+ <[^@>]+@[^>]+>$")
    fail("the maintainer is '${Maintainer}'")
endif()
# dpkg-shlibdeps names the libraries' packages with the versions the program needs.
foreach(library libc6 libqt6core6 libqt6gui6 libqt6widgets6)
    if(NOT Depends MATCHES "(^|, )${library} \\(>= [^)]+\\)")
        fail("Depends has no versioned ${library}: '${Depends}'")
    endif()
endforeach()
if(NOT Description MATCHES "^[^\n]+\n [^\n]+")
    fail("the description has no synopsis and long text: '${Description}'")
endif()

# The package holds what `cmake --install` installs, in the same places, and nothing more.
file(REMOVE_RECURSE ${STAGE})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
    RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${status})")
endif()
file(GLOB_RECURSE packaged RELATIVE ${UNPACKED} ${UNPACKED}/*)
file(GLOB_RECURSE installed RELATIVE ${STAGE} ${STAGE}/*)
if(NOT packaged STREQUAL installed)
    list(JOIN packaged "\n    " packaged_text)
    list(JOIN installed "\n    " installed_text)
    string(CONCAT text "the package holds\n    ${packaged_text}\n"
        "  but cmake --install puts\n    ${installed_text}")
    fail("${text}")
endif()
foreach(file usr/share/doc/sortvis/copyright usr/share/doc/sortvis/changelog.gz
        usr/share/man/man1/sortvis.1.gz usr/${MODULE_DIR}/sortvis-script
        usr/share/doc/sortvis/examples/gnome-sort.js
        usr/share/doc/sortvis/examples/insertion-by-writes.js)
    if(NOT EXISTS ${UNPACKED}/${file})
        fail("no ${file}")
    endif()
endforeach()

execute_process(COMMAND ${READELF} --section-headers --wide ${program}
    OUTPUT_VARIABLE sections RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    fail("readelf cannot read usr/bin/sortvis")
elseif(sections MATCHES "\\.symtab|\\.debug_[a-z]+")
    fail("usr/bin/sortvis is not stripped: it has ${CMAKE_MATCH_0}")
endif()

if(failures)
    message(FATAL_ERROR "packaged, but:${failures}")
endif()

# The menu entry, its icons and the AppStream file work from the unpacked root as installed.
set(STAGE ${UNPACKED})
set(INSTALLED ON)
include(${DATA_DIR}/check_install.cmake)
