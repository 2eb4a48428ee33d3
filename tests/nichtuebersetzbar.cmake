# A mistake the types exclude: the snippet QUELLE compiles as it stands, so the compiler,
# the include folder and the headers are sound; with FEHLER defined it must not compile,
# and the compiler must name the line marked "// FEHLER" as where it fails.
# cmake -DCOMPILER=... -DINCLUDE=... -DQUELLE=... [-DSCHALTER=...] -P nichtuebersetzbar.cmake
# SCHALTER: the build's own flags that the mistake must meet, as a list.
foreach(wert COMPILER INCLUDE QUELLE)
  if(NOT DEFINED ${wert})
    message(FATAL_ERROR "${wert} is not set")
  endif()
endforeach()

file(READ ${QUELLE} inhalt)
string(FIND "${inhalt}" "// FEHLER\n" stelle)
if(stelle LESS 0)
  message(FATAL_ERROR "${QUELLE} marks no line with // FEHLER")
endif()
string(SUBSTRING "${inhalt}" 0 ${stelle} davor)
string(REGEX MATCHALL "\n" umbrueche "${davor}")
list(LENGTH umbrueche zeile)
math(EXPR zeile "${zeile} + 1")

set(aufruf ${COMPILER} -std=c++20 -fsyntax-only ${SCHALTER} -I${INCLUDE} ${QUELLE})
execute_process(COMMAND ${aufruf} RESULT_VARIABLE ergebnis ERROR_VARIABLE meldung)
if(NOT ergebnis EQUAL 0)
  message(FATAL_ERROR "the snippet without its mistake does not compile:\n${meldung}")
endif()
execute_process(COMMAND ${aufruf} -DFEHLER RESULT_VARIABLE ergebnis ERROR_VARIABLE meldung)
if(ergebnis EQUAL 0)
  message(FATAL_ERROR "the mistake compiles: ${QUELLE}:${zeile}")
endif()
string(FIND "${meldung}" "${QUELLE}:${zeile}:" gefunden)
if(gefunden LESS 0)
  message(FATAL_ERROR "the snippet fails, but not at its mistake (line ${zeile}):\n${meldung}")
endif()
message(STATUS "refused as it should be: ${QUELLE}:${zeile}")
