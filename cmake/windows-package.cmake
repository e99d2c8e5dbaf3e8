# Windows packages (cpack in build-win, or make windows-package):
#   prise-par-pli-setup.exe   NSIS installer in French (our own script,
#                             cmake/nsis/NSIS.template.in): Program Files, the
#                             licences, Start-menu entries for the program and
#                             its uninstaller, an uninstaller registered with Windows
#   prise-par-pli-windows-x64.zip   the programs, for those who cannot install
set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME "Prise par pli")
set(CPACK_PACKAGE_VENDOR "Ravelon")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Prise par pli")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Prise par pli")
# No CPACK_PACKAGE_EXECUTABLES: CPack's shortcuts would point into a bin\
# folder; the programs are installed in the installation folder itself and the
# installer script makes its own shortcuts.
set(CPACK_PACKAGE_FILE_NAME "prise-par-pli-setup")

set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Prise par pli")
set(CPACK_NSIS_PACKAGE_NAME "Prise par pli")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/win/prise-par-pli.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/win/prise-par-pli.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME "prise-par-pli.exe")
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall")

# The licence page: the MIT licence of the programs and libcsv's LGPL notice
# (UTF-8 with a byte order mark, so that the installer reads its accents).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE PPP_MIT_LICENCE)
if(TARGET prise-par-pli-lot)
  file(READ ${CMAKE_CURRENT_BINARY_DIR}/LISEZMOI-libcsv.txt PPP_LIBCSV_NOTICE)
endif()
configure_file(${PROJECT_SOURCE_DIR}/win/licence.txt.in ${PROJECT_BINARY_DIR}/LICENCE.txt @ONLY NEWLINE_STYLE CRLF)
set(CPACK_PPP_LICENCE_FILE ${PROJECT_BINARY_DIR}/LICENCE.txt)
# The installer script itself (NSIS.template.in) is ours, in French.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
# A 64-bit installer, like the programs it installs (and Wine without 32-bit
# support runs it).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")

# The zip gets a name of its own.
set(PPP_CPACK_OPTIONS ${PROJECT_BINARY_DIR}/CPackOptions.cmake)
file(WRITE ${PPP_CPACK_OPTIONS} "if(CPACK_GENERATOR STREQUAL \"ZIP\")\n  set(CPACK_PACKAGE_FILE_NAME \"prise-par-pli-windows-x64\")\nendif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${PPP_CPACK_OPTIONS})

include(CPack)
