# Writes the site's service worker: the files it keeps, and a version that
# changes with any of them, so that a browser takes the new site.
#   cmake -DSITE=... -DTEMPLATE=... -DOUTPUT=... -DPROJECT_VERSION=... -DFILES="./;a;b" -DHASHED="a;b"
#         -P make_service_worker.cmake
# FILES are the addresses kept, HASHED the files among them whose bytes make the version.
set(hashes "")
foreach(file ${HASHED})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${hash}")
endforeach()
set(names "")
foreach(file ${FILES})
  list(APPEND names "\"${file}\"")
endforeach()
string(SHA256 site_hash "${hashes}")
string(SUBSTRING "${site_hash}" 0 12 site_hash)
set(SITE_VERSION "${PROJECT_VERSION}-${site_hash}")
list(JOIN names ", " SITE_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
