# Runs the layering check on the small tree in fixture/, one rule at a time and then all
# together, and fails unless each run fails and names exactly the includes below: every
# break of that rule, and none of the fine files (Fine.cpp, Fine.h, a commented include,
# bench/ and tests/).
#
#   cmake -DCHECK=<CheckLayers.cmake> -DFIXTURE=<fixture folder> -P TheCheckNamesEveryBreak.cmake
if(NOT CHECK OR NOT FIXTURE)
  message(FATAL_ERROR "CHECK and FIXTURE must be set")
endif()

set(expected_core
  [[app/Reach.cpp: #include "app/ui/MainFU.h"]]
  [[exec/Bad.cpp: #include <QWidget>]]
  [[exec/Bad.cpp: #include <Qsci/qsciscintilla.h>]]
  [[highlight/UsesTheLexer.cpp: #include "highlight/ui/HighlighterLexer.h"]])
set(expected_window
  [[app/Reach.cpp: #include "app/ui/MainFU.h"]]
  [[exec/ui/ReachesTheWindow.cpp: #include "app/ui/MainFU.h"]]
  [[util/ui/ReachesTheWindow.cpp: #include <app/ui/MainFU.h>]])
set(expected_floors
  [[about/ui/RunsAScript.cpp: #include "exec/ui/ScriptRun.h" (about/ reaches across to exec/)]]
  [[exec/ui/ReachesTheWindow.cpp: #include "app/ui/MainFU.h" (exec/ reaches up to app/)]]
  [[highlight/ui/AcrossToSearch.cpp: #include <search/TextSearch.h> (highlight/ reaches across to search/)]]
  [[search/UsesTheStorage.cpp: #include "app/FormStorage.h" (search/ reaches up to app/)]]
  [[resources/VersionPicture.cpp: #include "about/VersionInfo.h" (resources/ reaches up to about/)]]
  [[util/NeedsTheConfiguration.h: #include "exec/Configuration.h" (util/ reaches up to exec/)]]
  [[util/ui/ReachesTheWindow.cpp: #include <app/ui/MainFU.h> (util/ reaches up to app/)]])
set(expected_all ${expected_core} ${expected_window} ${expected_floors})

set(problems "")
foreach(rule core window floors all)
  if(rule STREQUAL "all")
    set(rule_argument "") # no RULES: every rule
  else()
    set(rule_argument "-DRULES=${rule}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} ${rule_argument} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    string(APPEND problems "rule ${rule}: the check passed a tree that breaks it\n")
  endif()
  # The named includes: "<file>: #include ...", however the error message indents them.
  string(REPLACE "\n" ";" lines "${output}")
  set(named "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*([a-z]+/[^ ]*: #.*)$")
      list(APPEND named "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(expected ${expected_${rule}})
  list(REMOVE_DUPLICATES expected)
  foreach(line IN LISTS expected)
    list(FIND named "${line}" found)
    if(found EQUAL -1)
      string(APPEND problems "rule ${rule}: not named: ${line}\n")
    endif()
  endforeach()
  foreach(line IN LISTS named)
    list(FIND expected "${line}" found)
    if(found EQUAL -1)
      string(APPEND problems "rule ${rule}: named without a break: ${line}\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "The layering check misjudged the fixture:\n${problems}")
endif()
message(STATUS "The layering check names every break of the fixture and nothing else")
