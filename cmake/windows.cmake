# The Windows build (cross-compiled, see mingw-w64-x86_64.cmake): programs run
# under Wine here, with a Wine prefix of the build's own.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "The Windows build needs mingw-w64's g++ (its long double is the x87 extended format)")
endif()

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(PPP_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
  configure_file(${PROJECT_SOURCE_DIR}/scripts/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE
                 @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run.sh)
endif()

# The tests under Wine start only once the build's Wine prefix is made whole:
# the test win.prefix makes it (CTest fixture ppp_wineprefix) before any of
# them runs, so that no test meets a prefix still being made, however the
# tests are scheduled. Called at the end of each folder that adds such tests.
function(ppp_tests_need_wine_prefix)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(REMOVE_ITEM tests win.prefix win.prefix-stop win.window-prefix)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY FIXTURES_REQUIRED ppp_wineprefix)
  endif()
endfunction()

# libcsv (the batch tool's CSV reader) is installed here for Linux only: the
# Windows build compiles Debian's source of it, fetched once into the build
# directory by scripts/libcsv-source.sh (the source package of this machine's
# Debian release, checked by apt against the signed index).
enable_language(C)
set(PPP_LIBCSV_DIR ${PROJECT_BINARY_DIR}/third_party/libcsv)
if(NOT EXISTS ${PPP_LIBCSV_DIR}/ORIGIN)
  message(STATUS "Fetching Debian's libcsv source into ${PPP_LIBCSV_DIR}")
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/libcsv-source.sh ${PROJECT_BINARY_DIR}/third_party
                  RESULT_VARIABLE ppp_libcsv_result)
  if(NOT ppp_libcsv_result EQUAL 0)
    message(FATAL_ERROR "Could not fetch Debian's libcsv source (scripts/libcsv-source.sh)")
  endif()
endif()
file(STRINGS ${PPP_LIBCSV_DIR}/ORIGIN PPP_LIBCSV_ORIGIN LIMIT_COUNT 1)
