# Windows packages (cpack in build-win, or make windows-package):
#   prise-par-pli-setup.exe   NSIS installer: Program Files, a Start-menu entry
#                             with the icon, an uninstaller registered with Windows
#   prise-par-pli-windows-x64.zip   the programs, for those who cannot install
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME "Prise par pli")
set(CPACK_PACKAGE_VENDOR "Ravelon")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Prise par pli")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Prise par pli")
set(CPACK_PACKAGE_EXECUTABLES "prise-par-pli;Prise par pli")
set(CPACK_PACKAGE_FILE_NAME "prise-par-pli-setup")

set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Prise par pli")
set(CPACK_NSIS_PACKAGE_NAME "Prise par pli")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/win/prise-par-pli.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/win/prise-par-pli.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME "prise-par-pli.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# A 64-bit installer, like the programs it installs (and Wine without 32-bit
# support runs it).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")

# The zip gets a name of its own.
set(PPP_CPACK_OPTIONS ${PROJECT_BINARY_DIR}/CPackOptions.cmake)
file(WRITE ${PPP_CPACK_OPTIONS} "if(CPACK_GENERATOR STREQUAL \"ZIP\")\n  set(CPACK_PACKAGE_FILE_NAME \"prise-par-pli-windows-x64\")\nendif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${PPP_CPACK_OPTIONS})

include(CPack)
