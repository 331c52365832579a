# The Debian package that scripts/package.sh builds: CPack's DEB generator over the
# install rules, for a prefix of /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velunar)
set(CPACK_PACKAGE_VENDOR "The Velunar developers")
set(CPACK_PACKAGE_CONTACT "The Velunar developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "collects the thread authors of a Baidu Tieba forum as @-mentions")
set(CPACK_PACKAGE_DESCRIPTION
    "A one-window tool for Baidu Tieba users: it downloads a forum's thread-list pages,
picks out the thread authors' names and lists each new one as an @-mention, ready to be
copied into a post. The list is kept in the user's data folder. velunar-cli does the
same from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The libraries come from the binary (dpkg-shlibdeps); the rest are used without being
# linked: fonts for the Chinese captions and the emoji in names, xdg-open for the file
# manager and the links, the CA certificates that libcurl checks the client API's https
# server against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "ca-certificates, fonts-noto-cjk, fonts-noto-color-emoji, xdg-utils")
# The licence of the program, and of the libraries the Windows exes carry (cmake/copyright).
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velunar)
include(CPack)
