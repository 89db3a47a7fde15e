# Writes the page's folder PAGE afresh from the page's sources, so that what
# travels to a first visit is as little as it can be and starts at once:
# index.html with its stylesheet and the scripts of its head written into it,
# and the scripts of its body, in their order, together with the program's
# (kestovan.js) in one file, made smaller by terser. That file and the
# program (kestovan.wasm) travel compressed as gzip (kestovan.js.gz,
# kestovan.wasm.gz), which the page's loading (loading.js) unpacks; the key
# files to watch lie beside them.
#
#   cmake -DPAGE=FOLDER -DINDEX=index.html -DSOURCES=FOLDER -DPROGRAM=FOLDER -DGAMES=FOLDER
#         -DWON_GAME=won-game.keys -DZOPFLI=zopfli -DTERSER=terser -P write_page.cmake
#
# INDEX is index.html with its list of games written in; SOURCES holds its
# stylesheet and scripts, PROGRAM the program's kestovan.js and kestovan.wasm.

# The text of the file that `element`, which `pattern` matches, names in
# the pattern's first group: beside the page's sources or the program.
function(read_named element pattern out)
  string(REGEX MATCH "${pattern}" element "${element}")
  set(name "${CMAKE_MATCH_1}")
  if(EXISTS ${SOURCES}/${name})
    file(READ ${SOURCES}/${name} text)
  elseif(EXISTS ${PROGRAM}/${name})
    file(READ ${PROGRAM}/${name} text)
  else()
    message(FATAL_ERROR "index.html names ${name}, which is neither in ${SOURCES} nor in ${PROGRAM}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# terser's node modules are Debian's, where a node from elsewhere does not
# look.
function(minify_script from to)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${TERSER} ${from} --compress --mangle
                  OUTPUT_FILE ${to} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "terser could not make ${from} smaller")
  endif()
endfunction()

function(gzip_file from to)
  execute_process(COMMAND ${ZOPFLI} -c ${from} OUTPUT_FILE ${to} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "zopfli could not compress ${from}")
  endif()
endfunction()

file(READ ${INDEX} html)
string(FIND "${html}" "</head>" head_end)
string(SUBSTRING "${html}" 0 ${head_end} head)
string(SUBSTRING "${html}" ${head_end} -1 body)

set(stylesheet "<link rel=\"stylesheet\" href=\"([^\"]+)\">")
set(script "<script src=\"([^\"]+)\"></script>\n?")
string(REGEX MATCHALL "${stylesheet}" elements "${head}")
foreach(element IN LISTS elements)
  read_named("${element}" "${stylesheet}" text)
  string(REPLACE "${element}" "<style>\n${text}</style>" head "${head}")
endforeach()
string(REGEX MATCHALL "${script}" elements "${head}")
foreach(element IN LISTS elements)
  read_named("${element}" "${script}" text)
  string(REPLACE "${element}" "<script>\n${text}</script>\n" head "${head}")
endforeach()
set(scripts "")
string(REGEX MATCHALL "${script}" elements "${body}")
foreach(element IN LISTS elements)
  read_named("${element}" "${script}" text)
  string(APPEND scripts "${text}\n")
  string(REPLACE "${element}" "" body "${body}")
endforeach()
# The scripts have run and the program has not yet started: whoever wants to
# hear all the page's callbacks (its tests) may take them from here.
string(APPEND scripts "document.dispatchEvent(new Event('kestovan-scripts-run'));\n")

file(REMOVE_RECURSE ${PAGE})
file(MAKE_DIRECTORY ${PAGE})
file(WRITE ${PAGE}/index.html "${head}${body}")
file(WRITE ${PAGE}/scripts.js "${scripts}")
minify_script(${PAGE}/scripts.js ${PAGE}/kestovan.js)
# Messages and the browser's tools name the scripts' file after the program.
file(APPEND ${PAGE}/kestovan.js "\n//# sourceURL=kestovan.js\n")
gzip_file(${PAGE}/kestovan.js ${PAGE}/kestovan.js.gz)
gzip_file(${PROGRAM}/kestovan.wasm ${PAGE}/kestovan.wasm.gz)
file(REMOVE ${PAGE}/scripts.js ${PAGE}/kestovan.js)
file(COPY ${GAMES} DESTINATION ${PAGE})
file(COPY ${WON_GAME} DESTINATION ${PAGE})
file(COPY ${SOURCES}/manifest.webmanifest DESTINATION ${PAGE})
