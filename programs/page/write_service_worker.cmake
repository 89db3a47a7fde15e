# Writes PAGE/service_worker.js from WORKER with the page's files, each with
# the SHA-256 of its bytes, and a version that changes with any of them and
# with the worker itself.
#
#   cmake -DPAGE=FOLDER -DWORKER=service_worker.js -P write_service_worker.cmake
file(GLOB_RECURSE files RELATIVE ${PAGE} ${PAGE}/*)
list(REMOVE_ITEM files service_worker.js)
list(SORT files)
file(SHA256 ${WORKER} hashes)
set(KESTOVAN_PAGE_FILES "")
foreach(file IN LISTS files)
  file(SHA256 ${PAGE}/${file} hash)
  string(APPEND hashes "\n${hash} ${file}")
  string(APPEND KESTOVAN_PAGE_FILES "\n  '${file}': '${hash}',")
endforeach()
string(APPEND KESTOVAN_PAGE_FILES "\n")
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 KESTOVAN_PAGE_VERSION)
configure_file(${WORKER} ${PAGE}/service_worker.js @ONLY)
