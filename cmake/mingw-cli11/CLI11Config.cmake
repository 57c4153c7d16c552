# CLI11 is header-only, so the cross build uses the build machine's copy
# (Debian's libcli11-dev). Its own package file would put the whole of
# /usr/include on the include path, where the build machine's C library
# headers would shadow the cross compiler's; this one offers the CLI folder
# alone, through a link in the build tree.
if(NOT TARGET CLI11::CLI11)
    set(_quellon_cli11_headers /usr/include/CLI)
    if(NOT EXISTS ${_quellon_cli11_headers}/CLI.hpp)
        message(FATAL_ERROR "CLI11 headers not found in ${_quellon_cli11_headers} "
                            "(Debian package libcli11-dev)")
    endif()
    set(_quellon_cli11_root ${CMAKE_BINARY_DIR}/cli11-include)
    file(MAKE_DIRECTORY ${_quellon_cli11_root})
    file(CREATE_LINK ${_quellon_cli11_headers} ${_quellon_cli11_root}/CLI SYMBOLIC)
    add_library(CLI11::CLI11 INTERFACE IMPORTED)
    set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                  ${_quellon_cli11_root})
    set(CLI11_FOUND TRUE)
endif()
