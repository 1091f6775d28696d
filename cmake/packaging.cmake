# The help, the version, the man page, the shell completions and the
# install rules.
#
# doc/help.txt is the one text of the help: at build time it becomes the
# table that the help window and --help show, and the man page quarvel.1.

find_program(QUARVEL_AWK NAMES awk mawk gawk REQUIRED)
set(QUARVEL_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(QUARVEL_HELP_SOURCES ${CMAKE_SOURCE_DIR}/doc/help.txt ${CMAKE_SOURCE_DIR}/tools/gen_help.awk)
file(MAKE_DIRECTORY ${QUARVEL_GENERATED} ${CMAKE_BINARY_DIR}/man)

configure_file(${CMAKE_SOURCE_DIR}/cmake/version.h.in ${QUARVEL_GENERATED}/quarvel_version.h
               @ONLY)
target_include_directories(quarvel PRIVATE ${QUARVEL_GENERATED})

add_custom_command(
  OUTPUT ${QUARVEL_GENERATED}/help_data.cpp
  COMMAND ${QUARVEL_AWK} -v out=cpp -v dest=${QUARVEL_GENERATED}/help_data.cpp
          -f ${CMAKE_SOURCE_DIR}/tools/gen_help.awk ${CMAKE_SOURCE_DIR}/doc/help.txt
  DEPENDS ${QUARVEL_HELP_SOURCES}
  COMMENT "Making the help table from doc/help.txt"
  VERBATIM)
target_sources(dialogs PRIVATE ${QUARVEL_GENERATED}/help_data.cpp)

# From the command line's option table: the ways to call the program for
# the man page's SYNOPSIS, and the shells' completions, so that neither
# ever says other than the parser.
set(QUARVEL_COMPLETIONS ${CMAKE_BINARY_DIR}/completions)
set(QUARVEL_SYNOPSIS ${QUARVEL_GENERATED}/synopsis.txt)
file(MAKE_DIRECTORY ${QUARVEL_COMPLETIONS})
add_executable(gen_cli_tables ${CMAKE_SOURCE_DIR}/tools/gen_cli_tables.cpp)
target_link_libraries(gen_cli_tables PRIVATE app)
set_target_properties(gen_cli_tables PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_command(
  OUTPUT ${QUARVEL_SYNOPSIS} ${QUARVEL_COMPLETIONS}/quarvel ${QUARVEL_COMPLETIONS}/_quarvel
         ${QUARVEL_COMPLETIONS}/quarvel.fish
  COMMAND gen_cli_tables ${QUARVEL_SYNOPSIS} ${QUARVEL_COMPLETIONS}
  DEPENDS gen_cli_tables
  COMMENT "Making the synopsis and the shell completions from the option table"
  VERBATIM)
add_custom_target(quarvel_completions ALL
                  DEPENDS ${QUARVEL_COMPLETIONS}/quarvel ${QUARVEL_COMPLETIONS}/_quarvel
                          ${QUARVEL_COMPLETIONS}/quarvel.fish)

set(QUARVEL_MAN_PAGE ${CMAKE_BINARY_DIR}/man/quarvel.1)
# The man page's date: the build's day, or SOURCE_DATE_EPOCH's when it is
# set, so that a package built twice is the same.
string(TIMESTAMP QUARVEL_MAN_DATE "%Y-%m-%d" UTC)
add_custom_command(
  OUTPUT ${QUARVEL_MAN_PAGE}
  COMMAND ${QUARVEL_AWK} -v out=man -v version=${PROJECT_VERSION}
          -v date=${QUARVEL_MAN_DATE} -v dest=${QUARVEL_MAN_PAGE} -v synopsis=${QUARVEL_SYNOPSIS}
          -f ${CMAKE_SOURCE_DIR}/tools/gen_help.awk ${CMAKE_SOURCE_DIR}/doc/help.txt
  DEPENDS ${QUARVEL_HELP_SOURCES} ${QUARVEL_SYNOPSIS}
  COMMENT "Making the man page quarvel.1 from doc/help.txt"
  VERBATIM)
add_custom_target(quarvel_man ALL DEPENDS ${QUARVEL_MAN_PAGE})
# Building the program builds its man page and completions, so that
# installing finds them all.
add_dependencies(quarvel quarvel_man quarvel_completions)

include(GNUInstallDirs)
install(TARGETS quarvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QUARVEL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Where each shell's own packages put theirs.
install(FILES ${QUARVEL_COMPLETIONS}/quarvel
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
install(FILES ${QUARVEL_COMPLETIONS}/_quarvel
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions)
install(FILES ${QUARVEL_COMPLETIONS}/quarvel.fish
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)
