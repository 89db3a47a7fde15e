# Writes PAGE/service_worker.js from WORKER with the list of the page's files
# and a version that changes with any of them.
#
#   cmake -DPAGE=FOLDER -DWORKER=service_worker.js -P write_service_worker.cmake
file(GLOB_RECURSE files RELATIVE ${PAGE} ${PAGE}/*)
list(REMOVE_ITEM files service_worker.js)
list(SORT files)
set(hashes "")
set(KESTOVAN_PAGE_FILES "'./'")
foreach(file IN LISTS files)
  file(SHA256 ${PAGE}/${file} hash)
  string(APPEND hashes "${hash} ${file}\n")
  string(APPEND KESTOVAN_PAGE_FILES ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 KESTOVAN_PAGE_VERSION)
configure_file(${WORKER} ${PAGE}/service_worker.js @ONLY)
