# The Debian package: `cpack -G DEB` in the build folder (scripts/build-deb.sh does the build and
# the package in one step) makes varnelle_VERSION_ARCH.deb holding the window program, the
# command line, the commands list document, the desktop entry, the icon and the MIME types.
#
# The package has no maintainer scripts of its own: shared-mime-info and desktop-file-utils watch
# /usr/share/mime/packages and /usr/share/applications by dpkg file triggers, so installing or
# removing the package brings the MIME and desktop databases up to date. (The icon needs no
# cache: a theme folder newer than its cache is read as it is.)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnelle)
set(CPACK_PACKAGE_VENDOR "The Varnelle developers")
set(CPACK_PACKAGE_CONTACT "The Varnelle developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the four texts of a Baldur's Gate item")
set(CPACK_PACKAGE_DESCRIPTION
    "Varnelle shows the names and descriptions of a Baldur's Gate item (.ITM), saves edited\
 texts as new strings of the game's dialogue tables without changing any string already there,\
 and packs an item with its texts into a .KPX package that another installation imports. It\
 works on the original games and the Enhanced Editions. The package holds the window program,\
 the command line varnelle-cli for scripts and mod installers, and the desktop entry that opens\
 .ITM and .KPX files from a file manager.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the programs link, as dpkg-shlibdeps finds them (Qt 6, Hunspell, the C++
# runtime; zlib is linked in), each at the version this machine built against or later.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Spelling help in the game's language, and the databases the triggers update.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hunspell-en-us")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "hunspell-fr, hunspell-de-de, hunspell-es, hunspell-it, hunspell-pl, hunspell-ru")
include(CPack)
