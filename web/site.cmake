# Assembles the static site (cmake -P): copies the page's files, the
# WebAssembly module and the user guide, renders the icons, and writes the
# service worker with the list of files and a version computed from their
# contents. Every file is made as small as it can be without losing a byte of
# what it shows: the site must stay within its budget (web.site-size).
file(REMOVE_RECURSE ${SITE_DIR})
file(MAKE_DIRECTORY ${SITE_DIR})
foreach(f index.html ppp.css app.js profile.js atelier.js profile.css manifest.webmanifest guide.html)
  file(COPY ${SOURCE_DIR}/${f} DESTINATION ${SITE_DIR})
endforeach()
file(COPY ${WASM_DIR}/ppp.js ${WASM_DIR}/ppp.wasm DESTINATION ${SITE_DIR})
file(COPY_FILE ${DATA_DIR}/fr.ravelon.prise_par_pli.svg ${SITE_DIR}/icon.svg)
# The form as first shown, written into the page by the form itself.
execute_process(COMMAND ${NODE} ${SOURCE_DIR}/prerender.mjs ${SITE_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the form could not be written into the page")
endif()
# The scripts and the view's style minified (the sources stay as written):
# the site must stay small.
if(NOT EXISTS ${SOURCE_DIR}/node_modules/terser OR NOT EXISTS ${SOURCE_DIR}/node_modules/clean-css)
  message(FATAL_ERROR "terser or clean-css is missing: run `npm ci` in ${SOURCE_DIR} (make web does)")
endif()
file(COPY_FILE ${GUIDE} ${SITE_DIR}/guide-utilisateur.html)
execute_process(COMMAND ${NODE} ${SOURCE_DIR}/minify.mjs ${SITE_DIR} index.html app.js profile.js atelier.js ppp.js profile.css
                        guide.html guide-utilisateur.html manifest.webmanifest icon.svg
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the site's scripts could not be minified")
endif()
# The user guide behind F1, gzipped by zopfli (guide.html unpacks it): a
# third of its size.
execute_process(COMMAND ${ZOPFLI} -c ${SITE_DIR}/guide-utilisateur.html OUTPUT_FILE ${SITE_DIR}/guide-utilisateur.gz
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the user guide could not be compressed")
endif()
file(REMOVE ${SITE_DIR}/guide-utilisateur.html)
# The loader and the page's script written into the page (web/inline.mjs).
execute_process(COMMAND ${NODE} ${SOURCE_DIR}/inline.mjs ${SITE_DIR} ppp.js app.js RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the scripts could not be written into the page")
endif()
foreach(size 192 512)
  execute_process(COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${SITE_DIR}/icon-${size}.png
                          ${DATA_DIR}/fr.ravelon.prise_par_pli.svg
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "rsvg-convert could not render the ${size} px icon")
  endif()
  # Recompressed by zopflipng, losslessly: the same pixels in a third less.
  execute_process(COMMAND ${ZOPFLIPNG} -y ${SITE_DIR}/icon-${size}.png ${SITE_DIR}/icon-${size}.png
                  OUTPUT_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zopflipng could not recompress the ${size} px icon")
  endif()
endforeach()

set(files ./ index.html profile.js atelier.js profile.css ppp.wasm manifest.webmanifest icon.svg icon-192.png icon-512.png
          guide.html guide-utilisateur.gz)
set(digests "")
set(list "")
foreach(f IN LISTS files)
  if(NOT f STREQUAL "./")
    file(SHA256 ${SITE_DIR}/${f} h)
    string(APPEND digests "${f}:${h}\n")
  endif()
  string(APPEND list "  \"${f}\",\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VERSION)
set(FILES "${list}")
configure_file(${SOURCE_DIR}/sw.js.in ${SITE_DIR}/sw.js @ONLY)
