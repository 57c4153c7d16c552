# GoogleTest compiled from its sources with the build's own compiler, for a
# cross build that has no GoogleTest of its target system (Debian ships the
# sources in libgtest-dev, at /usr/src/googletest).
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
if(NOT EXISTS ${QUELLON_GTEST_SOURCE_DIR}/googletest/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${QUELLON_GTEST_SOURCE_DIR} "
                        "(Debian package libgtest-dev)")
endif()
add_subdirectory(${QUELLON_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library IN ITEMS gtest gtest_main)
    if(NOT TARGET GTest::${library})
        add_library(GTest::${library} ALIAS ${library})
    endif()
endforeach()
# As a found GoogleTest would: the tests are built.
set(GTest_FOUND TRUE)
