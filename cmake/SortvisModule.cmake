# Modules: parts of the program loaded only when used (see module.h). The build tree keeps them
# in modules/ beside the program; installed, they live in lib/sortvis/modules, found from the
# program's own folder so that any prefix works.
include(GNUInstallDirs)
# One level below lib/sortvis: a private module needs no ldconfig, which Debian packaging
# would otherwise run for any library directly in a folder of lib/.
set(SORTVIS_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/sortvis/modules CACHE INTERNAL "")

# sortvis_add_module(NAME SOURCES...): the module libsortvis-NAME.so, built with the program
# and installed with it. The static libraries it links stay its own copies: nothing but its
# entries is visible outside.
function(sortvis_add_module name)
    set(target sortvis-${name})
    add_library(${target} MODULE ${ARGN})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        INSTALL_RPATH "")
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
    target_link_libraries(${target} PRIVATE sortvis_platform)
    install(TARGETS ${target} LIBRARY DESTINATION ${SORTVIS_MODULE_INSTALL_DIR})
    set_property(GLOBAL APPEND PROPERTY SORTVIS_MODULES ${target})
endfunction()
