# Merges the template into each catalogue of po/ (cmake -P; see the target morvane_update_po).
foreach(language ${LANGUAGES})
  execute_process(COMMAND "${MSGMERGE}" --quiet --update --backup=none --no-wrap --add-location=file
                          "${PO_DIR}/${language}.po" "${POT}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "msgmerge failed for ${language}.po")
  endif()
endforeach()
