# The Debian package (cpack -G DEB, or scripts/kostometer.sh paket): the program, its
# sounds, desktop entry and icons (installed by the rules beside the program target),
# and here the manual page, the AppStream metainfo, the copyright file, the changelog
# and any example scripts; then the test that builds, checks and runs the package.
# The version is the one of project(); the release notes live in the metainfo.
if(NOT KOSTO_GUI OR NOT TARGET kostometer)
  return()
endif()

target_compile_definitions(kostometer PRIVATE KOSTO_VERSION="${PROJECT_VERSION}")
# A fully read-only GOT, as Debian's hardening asks of a packaged program.
target_link_options(kostometer PRIVATE LINKER:-z,relro,-z,now)

set(KOSTO_MAINTAINER "The Kostometer developers <kostometer@example.org>")
set(KOSTO_HOMEPAGE "https://kostometer.example.org/")
set(paket_dir ${CMAKE_BINARY_DIR}/paket)
set(metainfo ${CMAKE_SOURCE_DIR}/data/kostometer.metainfo.xml)
find_program(GZIP gzip REQUIRED)

# The Debian changelog, one entry per <release> of the metainfo, newest first; its
# newest release must be this version.
function(kosto_changelog ausgabe)
  file(READ ${metainfo} xml)
  set(text "")
  set(erste "")
  while(TRUE)
    string(FIND "${xml}" "<release " anfang)
    if(anfang EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${xml}" ${anfang} -1 xml)
    string(FIND "${xml}" "</release>" ende)
    if(ende EQUAL -1)
      message(FATAL_ERROR "${metainfo}: <release> without </release>")
    endif()
    string(SUBSTRING "${xml}" 0 ${ende} eintrag)
    string(SUBSTRING "${xml}" ${ende} -1 xml)
    if(NOT eintrag MATCHES "^<release version=\"([^\"]+)\" date=\"([0-9]+-[0-9]+-[0-9]+)\"")
      message(FATAL_ERROR "${metainfo}: a <release> needs version and date first: ${eintrag}")
    endif()
    set(version ${CMAKE_MATCH_1})
    set(datum ${CMAKE_MATCH_2})
    if(NOT erste)
      set(erste ${version})
    endif()
    # The changelog's dates are RFC 5322 dates, weekday included; noon UTC of the day.
    execute_process(COMMAND date -u -R -d "${datum} 12:00:00"
      OUTPUT_VARIABLE zeit OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND text "kostometer (${version}) stable; urgency=medium\n\n")
    # The English paragraphs of the notes, each one item wrapped at 78 columns.
    string(REGEX MATCHALL "<p>[^<]*</p>" absaetze "${eintrag}")
    if(NOT absaetze)
      set(absaetze "<p>Release ${version}.</p>")
    endif()
    foreach(absatz IN LISTS absaetze)
      string(REGEX REPLACE "^<p>|</p>$" "" absatz "${absatz}")
      string(REGEX REPLACE "[ \t\r\n]+" " " absatz "${absatz}")
      string(STRIP "${absatz}" absatz)
      string(REPLACE "&lt;" "<" absatz "${absatz}")
      string(REPLACE "&gt;" ">" absatz "${absatz}")
      string(REPLACE "&quot;" "\"" absatz "${absatz}")
      string(REPLACE "&apos;" "'" absatz "${absatz}")
      string(REPLACE "&amp;" "&" absatz "${absatz}")
      string(REPLACE " " ";" woerter "${absatz}")
      set(zeile "  *")
      foreach(wort IN LISTS woerter)
        string(LENGTH "${zeile} ${wort}" laenge)
        if(laenge GREATER 78 AND NOT zeile MATCHES "^ +\\*?$")
          string(APPEND text "${zeile}\n")
          set(zeile "   ")
        endif()
        string(APPEND zeile " ${wort}")
      endforeach()
      string(APPEND text "${zeile}\n")
    endforeach()
    string(APPEND text "\n -- ${KOSTO_MAINTAINER}  ${zeit}\n\n")
  endwhile()
  if(NOT erste STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "The newest <release> in ${metainfo} is '${erste}', the project's "
      "version is ${PROJECT_VERSION}: add a <release version=\"${PROJECT_VERSION}\"> with its date and notes.")
  endif()
  string(REGEX REPLACE "\n\n$" "\n" text "${text}")
  file(CONFIGURE OUTPUT ${ausgabe} CONTENT "${text}" @ONLY)
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${metainfo})
kosto_changelog(${paket_dir}/changelog)

# The copyright file in Debian's machine-readable format, from the LICENSE text; DEP-5
# calls the MIT licence "Expat".
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE lizenz_zeilen)
set(lizenz_text "")
set(rechteinhaber "")
set(im_text FALSE)
foreach(zeile IN LISTS lizenz_zeilen)
  if(zeile MATCHES "^Copyright \\(c\\) (.+)$")
    set(rechteinhaber "${CMAKE_MATCH_1}")
  elseif(zeile MATCHES "^Permission ")
    set(im_text TRUE)
  endif()
  if(im_text)
    if(zeile STREQUAL "")
      string(APPEND lizenz_text " .\n")
    else()
      string(APPEND lizenz_text " ${zeile}\n")
    endif()
  endif()
endforeach()
if(NOT rechteinhaber OR NOT lizenz_text)
  message(FATAL_ERROR "LICENSE holds no \"Copyright (c)\" line or no licence text")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(CONFIGURE OUTPUT ${paket_dir}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Kostometer
Upstream-Contact: ${KOSTO_MAINTAINER}
Source: ${KOSTO_HOMEPAGE}

Files: *
Copyright: ${rechteinhaber}
License: Expat
${lizenz_text}" @ONLY)

# Manual page and changelog compressed as Debian wants them: gzip -9, no name, no time.
add_custom_command(OUTPUT ${paket_dir}/kostometer.1.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/kostometer.1 ${paket_dir}/kostometer.1
  COMMAND ${GZIP} -9nf ${paket_dir}/kostometer.1
  DEPENDS ${CMAKE_SOURCE_DIR}/data/kostometer.1
  COMMENT "Compressing the manual page" VERBATIM)
add_custom_command(OUTPUT ${paket_dir}/gz/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${paket_dir}/changelog ${paket_dir}/gz/changelog
  COMMAND ${GZIP} -9nf ${paket_dir}/gz/changelog
  DEPENDS ${paket_dir}/changelog
  COMMENT "Compressing the changelog" VERBATIM)
add_custom_target(paketdateien ALL DEPENDS ${paket_dir}/kostometer.1.gz ${paket_dir}/gz/changelog.gz)

install(FILES ${paket_dir}/kostometer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/kostometer.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${paket_dir}/copyright ${paket_dir}/gz/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The compiler's notes that strip leaves in the program and its modules are of no use in
# a package.
foreach(datei ${CMAKE_INSTALL_BINDIR}/kostometer ${KOSTO_MODULDIR}/kostometer-fenster.so ${KOSTO_MODULDIR}/kostometer-ton.so
    ${KOSTO_MODULDIR}/kostometer-modem.so)
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${datei}\" COMMAND_ERROR_IS_FATAL ANY)")
endforeach()
# Lintian's word list knows no German: a German word it takes for a misspelling.
install(FILES data/kostometer.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kostometer)
# The example hooks, where Debian keeps a package's examples; the scripts stay executable.
install(DIRECTORY data/beispiele/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples USE_SOURCE_PERMISSIONS OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kostometer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KOSTO_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KOSTO_HOMEPAGE}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "call-cost meter for the German telephone tariffs of 1996")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Kostometer shows, while a telephone call runs, what it costs so far under the
Deutsche Telekom tariff of 1996, and compares it with the tariff in force until
1995: the elapsed time, the cost, a gauge of the running charge unit and a grid
of every time band and zone of both tariffs. Its phone book keeps numbers with
a tariff of their own, its call log a running total for every month. A modem's
carrier-detect line can start and stop the meter. The user interface is German.

Kostometer zeigt während eines Telefongesprächs, was es bisher nach dem Tarif
der Deutschen Telekom von 1996 kostet, und vergleicht es mit dem Tarif, der bis
1995 galt: die Gesprächsdauer, die Kosten, eine Anzeige der laufenden
Gebühreneinheit und ein Raster aller Zeitabschnitte und Zonen beider Tarife.
Das Telefonbuch hält Nummern mit eigenem Tarif, das Protokoll die laufende
Summe jedes Monats. Die Trägererkennung eines Modems kann den Zähler starten
und stoppen. Die Bedienoberfläche ist deutsch.
]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds the linked libraries; the window font is only named at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# Qt's own German texts (message box buttons); the meter runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)

if(KOSTO_TESTS)
  find_program(DPKG_DEB dpkg-deb)
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(LINTIAN lintian)
  find_program(APPSTREAMCLI appstreamcli)
  find_program(XVFB Xvfb)
  find_program(XDOTOOL xdotool)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  # The package is made from an optimised build without sanitizers, as users get it;
  # lintian rightly finds a debug or sanitizer build unhardened.
  if(DPKG_DEB AND DPKG_SHLIBDEPS AND LINTIAN AND APPSTREAMCLI AND XVFB AND XDOTOOL AND DESKTOP_FILE_VALIDATE
     AND NOT KOSTO_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_test(NAME paket
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/paket/paket_test.sh
        ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} ${CMAKE_CPACK_COMMAND} ${KOSTO_MODULDIR})
    set_tests_properties(paket PROPERTIES LABELS paket TIMEOUT 600)
  endif()
endif()
