# morvane_translated_manual: the manual pages in the languages of the catalogues, for the game's
# install (packaging/) and the results service's package (cmake/ServerPackage.cmake).
find_program(MORVANE_GZIP gzip REQUIRED)

# A manual page in each language of the catalogues, its NAME line and DESCRIPTION translated by
# TranslateManual.sh (the rest stays English): from the English page ENGLISH (a path in the build
# folder), <folder>/<language>/<page>.gz installed as <destination>/<language>/<section>/<page>.gz,
# where man finds it under that language; a target NAME builds them all. Without catalogues (a
# build without the game) nothing is done.
function(morvane_translated_manual name english folder destination section component)
  if(NOT TARGET morvane_translations)
    return()
  endif()
  get_filename_component(page "${english}" NAME)
  set(pages "")
  foreach(language ${MORVANE_LANGUAGES})
    set(out "${folder}/${language}/${page}")
    add_custom_command(
      OUTPUT "${out}.gz"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}/${language}"
      COMMAND bash "${PROJECT_SOURCE_DIR}/packaging/TranslateManual.sh" "${english}"
              "${MORVANE_LOCALE_DIR}" "${language}" "${out}"
      COMMAND "${MORVANE_GZIP}" -9nc "${out}" > "${out}.gz"
      DEPENDS "${PROJECT_SOURCE_DIR}/packaging/TranslateManual.sh" "${english}"
              "${MORVANE_LOCALE_DIR}/${language}/LC_MESSAGES/morvane.mo"
      COMMENT "Translating ${page} into ${language}")
    list(APPEND pages "${out}.gz")
    install(FILES "${out}.gz" DESTINATION "${destination}/${language}/${section}"
            COMPONENT ${component} ${ARGN})
  endforeach()
  add_custom_target(${name} ALL DEPENDS ${pages})
  add_dependencies(${name} morvane_translations)
endfunction()
