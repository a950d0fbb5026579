# GoogleTest: the installed package where there is one, else built from sources (Debian ships
# them under /usr/src/googletest, which is what the cross build uses).
set(LORVANE_GTEST_SOURCE_DIR "" CACHE PATH "GoogleTest sources to build instead of an installed package")
if(LORVANE_GTEST_SOURCE_DIR)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${LORVANE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest 1.11 and later define these names themselves.
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
