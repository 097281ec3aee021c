# The Debian package: `cpack -G DEB` in a build folder (scripts/package.sh does it all).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tinora)
set(CPACK_PACKAGE_VENDOR "Tinora Developers")
set(CPACK_PACKAGE_CONTACT "Tinora Developers <developers@tinora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast word processor")
set(CPACK_PACKAGE_DESCRIPTION
    "Tinora is a small desktop word processor: one main window holds any number of \
documents, which it opens and saves as Rich Text Format or plain text. It formats text \
and paragraphs, finds words, inserts pictures and prints. The package also holds \
tinora-convert, which converts documents the same way from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tinora.example/")
# The libraries the programs link come from dpkg-shlibdeps; what they find only at run
# time is named here: the faces documents ask for, and the toolbar's pictures.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, tango-icon-theme")

include(CPack)
