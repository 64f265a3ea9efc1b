# Installs the build into a scratch DESTDIR with prefix /usr and checks that a desktop finds
# everything there: the program the menu entry starts, the icon it names in each size, and the
# menu entry the AppStream file launches. With INSTALLED set, STAGE already holds an installed
# tree (an unpacked package) and only the checks run.

if(NOT INSTALLED)
    file(REMOVE_RECURSE ${STAGE})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
            ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cmake --install failed (${status})")
    endif()
endif()
set(ROOT ${STAGE}/usr)
set(failures "")

function(fail text)
    set(failures "${failures}\n  ${text}" PARENT_SCOPE)
endfunction()

# The value of `key` in a desktop entry, or "" without one.
function(desktop_value file key out)
    file(STRINGS ${file} lines REGEX "^${key}=")
    string(REGEX REPLACE "^${key}=" "" value "${lines}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The width and height of a PNG, from its header.
function(png_size file out)
    file(READ ${file} header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 32 8 width_hex)
    string(SUBSTRING "${header}" 40 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    set(${out} "${width}x${height}" PARENT_SCOPE)
endfunction()

set(program ${ROOT}/bin/sortvis)
set(desktop ${ROOT}/share/applications/sortvis.desktop)
set(metainfo ${ROOT}/share/metainfo/org.example.sortvis.metainfo.xml)
set(icons ${ROOT}/share/icons/hicolor)

if(NOT EXISTS ${program} OR IS_DIRECTORY ${program})
    list(APPEND missing ${program})
else()
    file(READ ${program} magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
        fail("bin/sortvis is not an executable program")
    endif()
    # The libraries are the system's: a search path of its own would be a needless way in.
    execute_process(COMMAND ${READELF} --dynamic ${program} OUTPUT_VARIABLE dynamic)
    if(dynamic MATCHES "\\((RPATH|RUNPATH)\\)[^\n]*")
        fail("bin/sortvis has a search path: ${CMAKE_MATCH_0}")
    endif()
endif()
foreach(file ${desktop} ${metainfo})
    if(NOT EXISTS ${file})
        list(APPEND missing ${file})
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "not installed:\n  ${text}")
endif()

desktop_value(${desktop} Exec exec)
if(NOT exec OR NOT EXISTS ${ROOT}/bin/${exec})
    fail("the menu entry starts '${exec}', which is not in bin/")
endif()

desktop_value(${desktop} Icon icon)
set(svg ${icons}/scalable/apps/${icon}.svg)
if(NOT icon OR NOT EXISTS ${svg})
    fail("no scalable icon '${icon}'")
else()
    file(READ ${svg} svg_text)
    if(NOT svg_text MATCHES "<svg")
        fail("the scalable icon is not an SVG")
    endif()
endif()
foreach(size 48 256)
    set(png ${icons}/${size}x${size}/apps/${icon}.png)
    if(NOT icon OR NOT EXISTS ${png})
        fail("no ${size}x${size} icon '${icon}'")
    else()
        png_size(${png} actual)
        if(NOT actual STREQUAL "${size}x${size}")
            fail("the ${size}x${size} icon is ${actual} pixels")
        endif()
    endif()
endforeach()

file(READ ${metainfo} metainfo_text)
string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" _ "${metainfo_text}")
set(launched "${CMAKE_MATCH_1}")
if(NOT launched OR NOT EXISTS ${ROOT}/share/applications/${launched})
    fail("the AppStream file launches '${launched}', which is not installed")
endif()

# The encoders belong to the recorder module: the program links none of them, so the window
# never loads them, and it records through the module wherever it is installed.
execute_process(COMMAND ${READELF} --dynamic ${program} OUTPUT_VARIABLE dynamic)
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[(libav[a-z]+|libsw[a-z]+|libgif)[^]]*\\]" encoders
    "${dynamic}")
if(encoders)
    fail("bin/sortvis links encoders: ${encoders}")
endif()
set(module ${ROOT}/${MODULE_DIR}/libsortvis-record.so)
if(NOT EXISTS ${module})
    fail("no recorder module ${MODULE_DIR}/libsortvis-record.so")
else()
    execute_process(COMMAND ${READELF} --dynamic ${module} OUTPUT_VARIABLE dynamic)
    foreach(library libavcodec libavformat libgif)
        if(NOT dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[${library}\\.so")
            fail("the recorder module does not link ${library}")
        endif()
    endforeach()
    if(dynamic MATCHES "\\((RPATH|RUNPATH)\\)[^\n]*")
        fail("the recorder module has a search path: ${CMAKE_MATCH_0}")
    endif()
endif()

# Records a short run with `program` and checks the file it wrote.
function(check_recording program label)
    foreach(format gif mp4)
        set(file ${STAGE}-record.${format})
        file(REMOVE ${file})
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                --unset=QT_QPA_PLATFORM ${program} --record ${file} --scale 1 --algorithm quick
            RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
        if(NOT status EQUAL 0 OR NOT output MATCHES "^wrote " OR NOT EXISTS ${file})
            fail("${label} --record into .${format} exited with '${status}': ${output}${errors}")
        endif()
        file(REMOVE ${file})
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()
check_recording(${program} "the installed program")
# Any prefix: the program finds its module from its own folder.
if(NOT INSTALLED)
    file(REMOVE_RECURSE ${STAGE}-prefix)
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}-prefix
        RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cmake --install --prefix ${STAGE}-prefix failed (${status})")
    endif()
    check_recording(${STAGE}-prefix/bin/sortvis "the program installed under ${STAGE}-prefix")
    file(REMOVE_RECURSE ${STAGE}-prefix)
endif()

if(failures)
    message(FATAL_ERROR "installed, but:${failures}")
endif()
message(STATUS "all installed under ${ROOT}")
