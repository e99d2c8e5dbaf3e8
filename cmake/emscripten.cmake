# Settings of the browser build with Debian's emscripten.
#
# Debian's emscripten runs parts of itself with Node and needs Debian's Node
# modules for them (acorn for the optimiser): every compile and link goes
# through a launcher that sets NODE_PATH, so the build works from any shell.
# Its system libraries come prebuilt in its own (frozen) cache.
set(PPP_NODE_PATH /usr/share/nodejs CACHE PATH "Debian's Node modules, needed by emscripten's tools")
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${PPP_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${PPP_NODE_PATH})

# The form reports arithmetic faults by exceptions: WebAssembly's own (Node
# and Chromium have them), smaller and faster than emscripten's JavaScript ones.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Small before fast: the module is downloaded by every visitor of the page.
# Optimised for size across the whole program at link time (WebAssembly has
# no fused multiply-add, and -ffp-contract=off holds through it: the numbers
# are the same bits).
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)

# Node as the toolchain found it. Its built-in fetch is off: emscripten 3.1.6's
# loader would fetch the .wasm file by a path, which Node 18+'s fetch rejects.
find_program(PPP_NODE NAMES node nodejs REQUIRED)
set(PPP_NODE_COMMAND ${PPP_NODE} --no-experimental-fetch)

# ppp_node_launcher(TARGET PATH): a shell script at PATH that runs TARGET's
# JavaScript with Node, passing its arguments, standard streams and exit status.
function(ppp_node_launcher target path)
  file(GENERATE OUTPUT ${path}
       CONTENT "#!/bin/sh\nexec ${PPP_NODE} --no-experimental-fetch \"$<TARGET_FILE:${target}>\" \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
