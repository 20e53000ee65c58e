# The version a report cites (CITATION.cff) and the version the news lists
# last are the version the programs print.
#   cmake -DVERSION=1.3 -DCITATION=... -DNEWS=... -P CheckVersion.cmake
file(READ ${CITATION} citation)
if(NOT citation MATCHES "\nversion: \"${VERSION}\"\n")
  message(FATAL_ERROR "${CITATION} does not give version \"${VERSION}\"")
endif()
file(STRINGS ${NEWS} headings REGEX "^## ")
list(GET headings 0 newest)
if(NOT newest MATCHES "^## ${VERSION}( |$)")
  message(FATAL_ERROR "${NEWS}: the newest heading is '${newest}', not version ${VERSION}")
endif()
