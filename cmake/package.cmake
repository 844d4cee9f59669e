# The Debian package of the programs, their libraries and data, the desktop entry, the model
# file type and the icons. Its dependencies are found by dpkg-shlibdeps from the programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvudm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zorvu Data Modeller")
set(CPACK_PACKAGE_CONTACT "Zorvu Data Modeller developers <zorvudm@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "entity-relationship data modeller")
set(CPACK_PACKAGE_DESCRIPTION "A desktop CASE tool for entity-relationship data modelling: \
a repository of attributes, entities and relationships on a diagram with key migration, \
indexes, DDL scripts for several database servers, HTML reports, reverse engineering from SQL \
scripts and ODBC data sources, and zdm, the same jobs without a display.")
# The libraries in /usr/lib/zorvudm are private: the ldconfig calls CPack adds for them are
# harmless.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# zdm opens the font libraries when it measures boxes, where dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfontconfig1, libfreetype6, libharfbuzz0b")
# The private libraries come with the package itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}/dbc")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "shared-mime-info, desktop-file-utils, xdg-utils, xdg-user-dirs, libsqliteodbc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "odbc-postgresql")
include(CPack)
