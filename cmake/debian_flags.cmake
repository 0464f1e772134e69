# The hardening flags of Debian's own packages, as dpkg-buildflags gives
# them with every hardening feature on: fortified functions, the stack
# protector, format checks, read-only relocations bound at start (relro and
# now), and source paths mapped for reproducible builds. The optimisation
# level and debug information stay the build type's. Native builds only (a
# cross build has its target's own flags), and not with the sanitizers,
# whose checks of the same functions the fortified ones would hide.
option(PENDULUM_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(PENDULUM_HARDENING AND DPKG_BUILDFLAGS AND NOT EMSCRIPTEN AND NOT CMAKE_CROSSCOMPILING AND NOT PENDULUM_SANITIZE)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
    if(kind STREQUAL LDFLAGS)
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()
