# The windows reach the rules through the application core: a file of the windows that
# includes a header of a rule folder stops the build, naming the file and the line.
# cmake -DORDNER=<folder of the windows> [-DSTEMPEL=<file touched when all is well>] -P fensterregeln.cmake
if(NOT DEFINED ORDNER)
  message(FATAL_ERROR "ORDNER is not set")
endif()
set(regelordner tariff calllog phonebook session woche settings modem)
list(JOIN regelordner "|" muster)
file(GLOB dateien ${ORDNER}/*.h ${ORDNER}/*.cpp)
set(verstoesse "")
foreach(datei IN LISTS dateien)
  file(STRINGS ${datei} zeilen REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${muster})/")
  foreach(zeile IN LISTS zeilen)
    string(APPEND verstoesse "\n  ${datei}: ${zeile}")
  endforeach()
endforeach()
if(verstoesse)
  message(FATAL_ERROR "A window includes a header of a rule folder; include the application's "
    "header in anwendung/ that offers it instead:${verstoesse}")
endif()
if(DEFINED STEMPEL)
  file(TOUCH ${STEMPEL})
endif()
