# cmake --install: the engine's and the games' headers under include/arcade, their static
# libraries, the published assets (with ARCADE_ASSETS) and a package config, so that a program
# of its own finds them with find_package(arcade) (docs/engine.md, "Embedding").
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
set(ARCADE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/arcade)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/arcade/engine
  FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Classes/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/arcade/games
  FILES_MATCHING PATTERN "*.h")
if(ARCADE_ASSETS)
  install(DIRECTORY ${ARCADE_PUBLISH_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/arcade/publish)
endif()

# The engine's libraries, `engine` and `games`, as arcade::<name>; in the tree the same names
# are aliases, so a CMakeLists written against the package builds in the tree too.
get_property(arcade_libraries GLOBAL PROPERTY ARCADE_LIBRARIES)
set(exported arcade_gles)
foreach(lib ${arcade_libraries})
  if(lib MATCHES "^engine" OR lib STREQUAL "games")
    list(APPEND exported ${lib})
  endif()
endforeach()
foreach(lib ${exported})
  add_library(arcade::${lib} ALIAS ${lib})
endforeach()
install(TARGETS ${exported} EXPORT arcadeTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT arcadeTargets NAMESPACE arcade:: DESTINATION ${ARCADE_INSTALL_CMAKEDIR})

# What the exported targets link that the package must find again: pkg-config modules
# (PkgConfig::X, from pkg_check_modules(X ...)), threads, and other packages' imported targets
# (Name::Target, from find_package(Name)).
set(pkg_lines "")
set(package_lines "")
foreach(lib ${exported})
  arcade_target_links(${lib} links)
  foreach(l ${links})
    if(l MATCHES "^PkgConfig::(.+)$")
      set(prefix ${CMAKE_MATCH_1})
      string(APPEND pkg_lines "arcade_find_pkg(${prefix} ${${prefix}_MODULE_NAME})\n")
    elseif(l MATCHES "^Threads::")
      string(APPEND package_lines "find_dependency(Threads)\n")
    elseif(NOT l MATCHES "^arcade::" AND l MATCHES "^([A-Za-z0-9_]+)::")
      # (The package's name is read after the test that clears CMAKE_MATCH_1.)
      string(APPEND package_lines "find_dependency(${CMAKE_MATCH_1})\n")
    endif()
  endforeach()
endforeach()
string(REGEX MATCHALL "[^\n]+\n" pkg_lines "${pkg_lines}")
list(REMOVE_DUPLICATES pkg_lines)
list(JOIN pkg_lines "" ARCADE_FIND_PKGS)
string(REGEX MATCHALL "[^\n]+\n" package_lines "${package_lines}")
list(REMOVE_DUPLICATES package_lines)
list(JOIN package_lines "" ARCADE_FIND_PACKAGES)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/arcadeConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/arcadeConfig.cmake INSTALL_DESTINATION ${ARCADE_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_DATADIR)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/arcadeConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/arcadeConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/arcadeConfigVersion.cmake DESTINATION ${ARCADE_INSTALL_CMAKEDIR})
