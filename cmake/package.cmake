# The Debian package that scripts/package.sh builds: CPack's DEB generator over the
# install rules, for a prefix of /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velunar)
set(CPACK_PACKAGE_VENDOR "The Velunar developers")
# The package's Maintainer field and the name on its changelog entries.
set(VELUNAR_MAINTAINER "The Velunar developers <velunar@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package: a name and an e-mail address in <>")
set(CPACK_PACKAGE_CONTACT "${VELUNAR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELUNAR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "collects the thread authors of a Baidu Tieba forum as @-mentions")
# Lines of at most 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "A one-window tool for Baidu Tieba users: it downloads a forum's
thread-list pages, picks out the thread authors' names and lists each new
one as an @-mention, ready to be copied into a post. The list is kept in
the user's data folder. velunar-cli does the same from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_VELUNAR_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_strip.cmake)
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
if(NOT WIN32)
  # The package's history, in Debian's changelog format; its first entry is this version.
  include(gzip_install)
  velunar_install_gzipped(${PROJECT_SOURCE_DIR}/cmake/changelog
                          ${CMAKE_INSTALL_DATADIR}/doc/velunar)
  # The tags of lintian's that are false here, each with why.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME velunar)
endif()
include(CPack)
