# Writes generated/Version.h: the version text and the commit the sources are
# at now. Run at configure time and again at every build, so that a program
# built after a new commit names that commit; the header is rewritten only
# when its text changes, so an unchanged commit rebuilds nothing.
#   SOURCE_DIR, OUTPUT, TRELVANE_VERSION_TEXT; GIT_EXECUTABLE may be empty.
set(TRELVANE_COMMIT "")
if(GIT_EXECUTABLE AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=12 HEAD
    WORKING_DIRECTORY "${SOURCE_DIR}"
    OUTPUT_VARIABLE TRELVANE_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
configure_file("${SOURCE_DIR}/cmake/Version.h.in" "${OUTPUT}" @ONLY)
