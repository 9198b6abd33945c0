# Installation layout and packages of the client. The font and the logo are compiled into the
# executable; what lies beside it is the desktop integration, Qt's own texts in both interface
# languages and the licences of what is bundled.
include(GNUInstallDirs)

set(ZELKO_TRANSLATIONS_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/zelko/translations")
if(WIN32)
  set(ZELKO_TRANSLATIONS_INSTALL_DIR "${CMAKE_INSTALL_BINDIR}/translations")
endif()

install(TARGETS zelko RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Qt's own texts (context menus, standard dialog buttons) in the two interface languages.
set(qt_translations_dir "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
foreach(language fa en)
  if(EXISTS "${qt_translations_dir}/qtbase_${language}.qm")
    install(FILES "${qt_translations_dir}/qtbase_${language}.qm" DESTINATION ${ZELKO_TRANSLATIONS_INSTALL_DIR})
  else()
    message(WARNING "qtbase_${language}.qm not found in ${qt_translations_dir}: packages will lack Qt's ${language} texts")
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/assets/fonts/OFL.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelko RENAME Vazirmatn-OFL.txt)

if(UNIX AND NOT APPLE)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/zelko.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/zelko-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zelko.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/zelko.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

if(WIN32)
  # Qt's libraries and plugins beside the executable, so the installed folder runs on its own.
  qt_generate_deploy_app_script(TARGET zelko OUTPUT_SCRIPT zelko_deploy_script NO_UNSUPPORTED_PLATFORM_ERROR)
  install(SCRIPT ${zelko_deploy_script})
endif()

set(CPACK_PACKAGE_NAME zelko)
set(CPACK_PACKAGE_VENDOR "Zelko")
set(CPACK_PACKAGE_CONTACT "Zelko")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for the Zelko assistant")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Zelko")
set(CPACK_PACKAGE_EXECUTABLES zelko "Zelko Ai")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not found among the linked libraries: the platform plugins (a window at
# all), the image plugins (WebP replies) and the secret service the session token is kept in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")

# A per-user installer: no administrator rights, installed under the user's programs folder.
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_NSIS_PACKAGE_NAME "Zelko Ai")
set(CPACK_NSIS_DISPLAY_NAME "Zelko Ai")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/assets/icons/zelko.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/assets/icons/zelko.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\zelko.exe")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${CMAKE_INSTALL_BINDIR})
set(CPACK_NSIS_MUI_FINISHPAGE_RUN zelko.exe)
set(CPACK_NSIS_DEFINES "RequestExecutionLevel user")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)

if(WIN32)
  set(CPACK_GENERATOR NSIS)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()
include(CPack)
