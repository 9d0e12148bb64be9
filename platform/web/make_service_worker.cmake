# Writes the site's service worker: the files it keeps, each with the SHA-256
# of its bytes, and a version that changes with any of them, so that a browser
# takes the new site.
#   cmake -DSITE=... -DTEMPLATE=... -DOUTPUT=... -DPROJECT_VERSION=... -DFILES="./;a;b" -P make_service_worker.cmake
# FILES are the addresses kept; "./" is the index.
set(hashes "")
set(entries "")
foreach(file ${FILES})
  if(file STREQUAL "./")
    file(SHA256 ${SITE}/index.html hash)
  else()
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND hashes "${hash}")
  endif()
  list(APPEND entries "\"${file}\": \"${hash}\"")
endforeach()
string(SHA256 site_hash "${hashes}")
string(SUBSTRING "${site_hash}" 0 12 site_hash)
set(SITE_VERSION "${PROJECT_VERSION}-${site_hash}")
list(JOIN entries ", " SITE_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
