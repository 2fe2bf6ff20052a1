# The Debian package of a shop's computer: cmake --build build --target package
set(QARVO_APP_ID org.qarvo.Qarvo)
set(QARVO_PACKAGE_SOURCE ${PROJECT_SOURCE_DIR}/resources/package)
set(QARVO_PACKAGE_BUILD ${CMAKE_BINARY_DIR}/package-files)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS Qarvo Update RUNTIME DESTINATION ${QARVO_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/Report ${PROJECT_SOURCE_DIR}/resources/help
        DESTINATION ${QARVO_INSTALL_DATA_DIR})

# The menu's and the shell's Qarvo: a link into the program's folder, where it finds Update.
file(RELATIVE_PATH QARVO_PROGRAM_LINK /bin /${QARVO_INSTALL_PROGRAM_DIR}/Qarvo)
file(MAKE_DIRECTORY ${QARVO_PACKAGE_BUILD})
file(CREATE_LINK ${QARVO_PROGRAM_LINK} ${QARVO_PACKAGE_BUILD}/Qarvo SYMBOLIC)
install(FILES ${QARVO_PACKAGE_BUILD}/Qarvo DESTINATION bin)

install(FILES ${QARVO_PACKAGE_SOURCE}/${QARVO_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${QARVO_PACKAGE_SOURCE}/${QARVO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${QARVO_PACKAGE_SOURCE}/qarvo.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${QARVO_APP_ID}.svg)
foreach(size 48 256)
  install(FILES ${QARVO_PACKAGE_SOURCE}/qarvo-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ${QARVO_APP_ID}.png)
endforeach()
install(FILES ${QARVO_PACKAGE_SOURCE}/copyright DESTINATION share/doc/qarvo)

# Debian wants the changelog and the manual page compressed, without a time stamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(doc changelog Qarvo.1)
  add_custom_command(OUTPUT ${QARVO_PACKAGE_BUILD}/${doc}.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${QARVO_PACKAGE_SOURCE}/${doc} > ${QARVO_PACKAGE_BUILD}/${doc}.gz
    DEPENDS ${QARVO_PACKAGE_SOURCE}/${doc})
  list(APPEND QARVO_COMPRESSED_DOCS ${QARVO_PACKAGE_BUILD}/${doc}.gz)
endforeach()
add_custom_target(qarvo_package_docs ALL DEPENDS ${QARVO_COMPRESSED_DOCS})
install(FILES ${QARVO_PACKAGE_BUILD}/changelog.gz DESTINATION share/doc/qarvo)
install(FILES ${QARVO_PACKAGE_BUILD}/Qarvo.1.gz DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qarvo)
set(CPACK_PACKAGE_VENDOR "Qarvo developers")
set(CPACK_PACKAGE_CONTACT "Qarvo developers <developers@qarvo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front desk of a foot-bath and foot-massage centre")
# Lines of the package's long description, each within Debian's 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Cashiers open treatment rooms, book goods and technician services, dispatch"
  "technicians, check rooms out against cash, member cards and agreement"
  "accounts, print receipts, hand over shifts and read the statistics. One"
  "computer works on its own embedded database; several workstations share a"
  "PostgreSQL database.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries from the binaries; what Qt loads by name (database drivers) and the Chinese fonts
# cannot be seen there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, cups-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pcscd, postgresql-client")
include(CPack)
