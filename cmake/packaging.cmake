# The Debian package (scripts/package.sh runs cpack on a Release tree): /usr/bin/kubectl-vn, the
# kubectl_complete-vn link beside it, the manual page (man/CMakeLists.txt) and the licence as the
# package's copyright file.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/kubectl-vn RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kubectl-vn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "kubectl-vn developers")
set(CPACK_PACKAGE_CONTACT "kubectl-vn developers <kubectl-vn@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "kubectl plug-in that administers a Varnis event-streaming service")
set(CPACK_PACKAGE_DESCRIPTION
    "kubectl vn administers a Varnis event-streaming service (a Kafka cluster deployed by an \
operator on Kubernetes) through its admin REST API, its schema registry and its OpenID Connect \
login: clusters, brokers, topics, consumer groups, ACLs, Kafka users, schemas, geo-replication, \
connector configurations and certificates.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kubectl-vn.invalid/")
# dpkg-shlibdeps finds the C library; libcurl, libzip (schema archives) and libcrypto (libssl3,
# certificates) are opened at run time, so it cannot see them: they are declared here (7.85
# brought CURLOPT_PROTOCOLS_STR).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), libzip4, libssl3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "kubernetes-client | kubectl")
include(CPack)
