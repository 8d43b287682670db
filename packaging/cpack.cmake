# The Debian package: `cpack -G DEB` in the build folder makes quorvenex_<version>_<arch>.deb,
# which installs under /usr what `cmake --install` installs.
set(CPACK_PACKAGE_NAME quorvenex)
set(CPACK_PACKAGE_VENDOR "Quorvenex Developers")
set(CPACK_PACKAGE_CONTACT "Quorvenex Developers <dev@quorvenex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher for named batches of programs")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Quorvenex keeps named batches, ordered lists of command lines, and runs\n"
    "one on demand: every program of the batch starts, in order, without\n"
    "waiting for any of them. A program that cannot be started is reported\n"
    "and skipped. Batches are edited in a small window; the command\n"
    "quorvenex NAME runs a batch from a shell, a desktop shortcut or the\n"
    "login autostart without opening a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Written out rather than computed by dpkg-shlibdeps: the Qt packages bring the C and C++
# run-time libraries and libxcb with them, and libqt6gui6 holds the X11 platform plugin
# (qt6-qpa-plugins only adds VNC and touch input).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4.0), libqt6gui6 (>= 6.4.0), libqt6widgets6 (>= 6.4.0)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# A source archive holds the sources only, never build folders.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")

include(CPack)
