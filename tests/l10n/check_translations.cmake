# Fails when a shipped translation is not complete and current: run as
#   cmake -DLUPDATE=… -DSOURCES=<src folder> -DTS_FILES=<a;b> -DWORK=<folder>
#         "-DOPTIONS=<lupdate options>" -P check_translations.cmake
# Each .ts file is brought up to date with the sources in a copy, with the options the build's
# update_translations target uses. The copy must equal the file (no text is new or gone), and
# every message must have a finished, non-empty translation. The copies lie in a folder of
# this run's own below WORK, so that runs of the suite at the same time do not meet.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND mktemp -d ${WORK}/run-XXXXXX OUTPUT_VARIABLE run_folder
                RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot make a folder in ${WORK}")
endif()
set(failed FALSE)
foreach(ts ${TS_FILES})
  get_filename_component(name ${ts} NAME)
  set(copy ${run_folder}/${name})
  file(COPY_FILE ${ts} ${copy})
  execute_process(COMMAND ${LUPDATE} ${OPTIONS} ${SOURCES} -ts ${copy}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "${name}: lupdate failed (${status}):\n${output}")
    set(failed TRUE)
    continue()
  endif()
  file(READ ${ts} before)
  file(READ ${copy} after)
  if(NOT before STREQUAL after)
    execute_process(COMMAND diff -u ${ts} ${copy} OUTPUT_VARIABLE difference)
    message(SEND_ERROR "${name} is not up to date with the sources (texts new, changed or "
                       "gone); build the target update_translations and translate:\n"
                       "${difference}")
    set(failed TRUE)
  endif()
  # Each message whose translation is unfinished, vanished, obsolete or empty, by its source.
  string(REPLACE ";" "@SEMICOLON@" text "${after}")
  string(REPLACE "<message" ";<message" messages "${text}")
  foreach(message ${messages})
    if(NOT message MATCHES "^<message")
      continue()
    endif()
    if(message MATCHES "type=\"(unfinished|vanished|obsolete)\"" OR
       message MATCHES "<translation[^>]*/>" OR message MATCHES "<translation[^>]*></translation>")
      string(REGEX MATCH "<source>[^<]*" source "${message}")
      string(SUBSTRING "${source}" 8 -1 source)
      string(REPLACE "@SEMICOLON@" ";" source "${source}")
      message(SEND_ERROR "${name}: no finished translation of \"${source}\"")
      set(failed TRUE)
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${run_folder})
if(failed)
  message(FATAL_ERROR "The translations are incomplete or out of date.")
endif()
