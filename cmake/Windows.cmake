# The Windows build: cross-compiled with mingw-w64 against a Windows Qt (./build.sh windows).
# Its programs and tests run here under wine; CMake and CTest put tests/windows/wine-run in
# front of every Windows program they start.

# The tests' objects hold more sections than COFF allows by default.
target_compile_options(dz_options INTERFACE -Wa,-mbig-obj)
# Windows 8, what Qt 6 needs.
target_compile_definitions(dz_options INTERFACE _WIN32_WINNT=0x0602 WIN32_LEAN_AND_MEAN NOMINMAX)

# The Windows Qt's DLLs (with the mingw runtime beside them) and plugins.
set(DZ_QT_WINDOWS_BIN ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
set(DZ_QT_WINDOWS_PLUGINS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})

if(CMAKE_CROSSCOMPILING)
  find_program(WINE wine REQUIRED)
  set(DZ_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine)
  configure_file(${PROJECT_SOURCE_DIR}/tests/windows/wine-run.in ${PROJECT_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)
endif()
