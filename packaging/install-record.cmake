# The uninstall record of `cmake --install`. An install into a prefix leaves, beside the
# program, the uninstaller `uninstall` and its list `uninstall.list`: every file that install
# put there and every folder it created (the prefix itself too, when it made it). Installing
# again into the same prefix keeps what the earlier list holds. A staged install (DESTDIR, as
# for the Debian package) leaves no record: the package manager keeps its own.
#
# quorvenex_install_record(BEGIN) goes before the first install rule of the project and
# quorvenex_install_record(END) after the last one; install-record-step.cmake does the work at
# install time.
function(quorvenex_install_record step)
  install(CODE "
    set(QUORVENEX_RECORD_STEP ${step})
    set(QUORVENEX_RECORD_DIR [==[${QUORVENEX_INSTALL_PKGDIR}]==])
    set(QUORVENEX_RECORD_BUILD_DIR [==[${CMAKE_BINARY_DIR}]==])
    set(QUORVENEX_RECORD_UNINSTALLER [==[${PROJECT_SOURCE_DIR}/packaging/uninstall]==])
    include([==[${PROJECT_SOURCE_DIR}/packaging/install-record-step.cmake]==])
  ")
endfunction()
