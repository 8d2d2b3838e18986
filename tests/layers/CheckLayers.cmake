# The layering rule: no file of the Qt-free core includes a Qt or QScintilla header or a
# header of the widget layer. Core files are the sources of app/, exec/, util/, highlight/,
# search/ and about/ outside their ui/ folders; the widgets live in those ui/ folders.
#
#   cmake -DROOT=<source folder> -P CheckLayers.cmake
# Prints every offending include and fails when there is one.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(violations "")
set(checked 0)
foreach(folder app exec util highlight search about)
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h.in")
  foreach(file IN LISTS files)
    if(file MATCHES "/ui/")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "<Q[A-Za-z]*(/|>)" OR line MATCHES "<Qsci/" OR line MATCHES "[\"<][a-z]+/ui/")
        string(APPEND violations "  ${file}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no core file found under ${ROOT}")
endif()
if(violations)
  message(FATAL_ERROR "Core files that include Qt or widget headers:\n${violations}")
endif()
message(STATUS "${checked} core files include no Qt or widget header")
