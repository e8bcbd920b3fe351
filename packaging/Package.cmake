# The Debian package of the program (`make package`, or `cpack -G DEB` in a build folder): the
# program, its desktop entry and icons (app/CMakeLists.txt), and here its AppStream metainfo,
# man page, copyright file and changelog. Dependencies come from dpkg-shlibdeps.

# No public address yet: example.org stands for it until there is one. The metainfo names the
# screenshot published there (docs/screenshot.png); the Windows installer's Apps & features
# entry links to it (tools/windows/package.py reads it from the cache).
set(LISTBOX_ITEMS_HOMEPAGE "https://listbox-items.example.org"
    CACHE STRING "Public home page of the project")
if(WIN32 OR APPLE)
    return()
endif()

set(LISTBOX_ITEMS_SCREENSHOT_URL "${LISTBOX_ITEMS_HOMEPAGE}/screenshot.png"
    CACHE STRING "Public address of docs/screenshot.png, named by the AppStream metainfo")
set(LISTBOX_ITEMS_APPSTREAM_ID "org.example.listbox_items")

set(CPACK_PACKAGE_NAME listbox-items)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "listbox-items developers <maintainers@listbox-items.example.org>")
set(CPACK_PACKAGE_VENDOR "${LISTBOX_ITEMS_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list of templated, clickable items")
# Wrapped by hand: CPack keeps the lines, and Debian wants them within 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "One window shows a list of items built at run time from an item template."
    "Each item shows its name, a diskette picture, a label and a folder picture,"
    "which animate while the pointer is over them; clicking one reports its class"
    "and name. Two buttons add items and remove the selected one.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${CMAKE_LIBRARY_ARCHITECTURE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LISTBOX_ITEMS_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Wayland platform plugin: without it the program still runs on a Wayland desktop, through
# XWayland on the xcb plugin, and on X11 it is never loaded, so it is no dependency. apt installs
# a recommended package by default, so Wayland desktops get native windows, and an X11-only
# system (or a user of --no-install-recommends) may leave it out. Same architecture as the program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(pkg_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

configure_file(${CMAKE_CURRENT_LIST_DIR}/${LISTBOX_ITEMS_APPSTREAM_ID}.metainfo.xml.in
               ${pkg_dir}/${LISTBOX_ITEMS_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${pkg_dir}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${pkg_dir}/changelog @ONLY)

# Debian ships man pages and changelogs compressed, without a time stamp in the gzip header.
# Only the package needs them, so no build target makes them: the install step (cpack,
# `cmake --install`) compresses them into the build folder just before it installs them.
find_program(LISTBOX_ITEMS_GZIP gzip REQUIRED)
foreach(pair "listbox-items.1|${CMAKE_CURRENT_LIST_DIR}/listbox-items.1"
             "changelog|${pkg_dir}/changelog")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 source)
    install(CODE "execute_process(COMMAND \"${LISTBOX_ITEMS_GZIP}\" -9nc \"${source}\"
        OUTPUT_FILE \"${pkg_dir}/${name}.gz\" COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

install(FILES ${pkg_dir}/${LISTBOX_ITEMS_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${pkg_dir}/listbox-items.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${pkg_dir}/copyright ${pkg_dir}/changelog.gz DESTINATION ${doc_dir})

include(CPack)
