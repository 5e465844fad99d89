# `cpack` in the Windows build tree: a 64-bit NSIS installer with both programs, a Start-menu
# entry and an uninstaller. Everything a program needs goes beside it in bin\: the Qt DLLs,
# the plugins Qt loads at run time and the mingw runtime, as windeployqt would place them.
include(GNUInstallDirs)

set(dz_qt_dlls Qt6Core Qt6Gui Qt6Widgets)
set(dz_runtime_dlls libgcc_s_seh-1 libstdc++-6 libwinpthread-1)
foreach(dll IN LISTS dz_qt_dlls dz_runtime_dlls)
  install(FILES ${DZ_QT_WINDOWS_BIN}/${dll}.dll DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
# Without the platform plugin no window opens; the style gives the native look.
install(FILES ${DZ_QT_WINDOWS_PLUGINS}/platforms/qwindows.dll DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(FILES ${DZ_QT_WINDOWS_PLUGINS}/styles/qwindowsvistastyle.dll DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)

set(CPACK_GENERATOR NSIS64)
set(CPACK_PACKAGE_NAME dizuro-link)
set(CPACK_PACKAGE_VENDOR "KAV")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop and command-line programs for the KAV Dizuro receiver")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Dizuro Link")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Dizuro Link")
set(CPACK_PACKAGE_FILE_NAME "dizuro-link-${PROJECT_VERSION}-win64")
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_DISPLAY_NAME "Dizuro Link")
set(CPACK_NSIS_PACKAGE_NAME "Dizuro Link")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\dizuro-link.exe")
# The Start-menu entry: Programs > Dizuro Link > Dizuro Link.
set(CPACK_PACKAGE_EXECUTABLES dizuro-link "Dizuro Link")
# CPack's template builds a 32-bit installer unless told the target; a 64-bit program
# belongs in the 64-bit Program Files and registry.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
include(CPack)
