# One step of the uninstall record (see install-record.cmake), run inside the install script,
# whose variables it shares: BEGIN before the first file is installed, END after the last.
# Paths in the record are relative to the prefix, so that a tree moved as a whole can still be
# uninstalled; folders above the prefix that the install created are kept as absolute paths.
if(QUORVENEX_INSTALL_LISTING OR NOT "$ENV{DESTDIR}" STREQUAL "")
  # The listing run of BEGIN below, or a staged install.
  return()
endif()

get_filename_component(_qvr_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(_qvr_list "${_qvr_prefix}/${QUORVENEX_RECORD_DIR}/uninstall.list")

if(QUORVENEX_RECORD_STEP STREQUAL "BEGIN")
  # Which folders this install is about to create: install the same build into an empty
  # temporary prefix, then look for each of its folders under the real one.
  execute_process(COMMAND mktemp -d OUTPUT_VARIABLE _qvr_tmp OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _qvr_status)
  if(NOT _qvr_status EQUAL 0)
    message(FATAL_ERROR "mktemp -d failed: cannot list what the install creates")
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DCMAKE_INSTALL_PREFIX=${_qvr_tmp}/prefix"
            "-DCMAKE_INSTALL_CONFIG_NAME=${CMAKE_INSTALL_CONFIG_NAME}"
            "-DCMAKE_INSTALL_COMPONENT=${CMAKE_INSTALL_COMPONENT}" -DQUORVENEX_INSTALL_LISTING=ON
            -P "${QUORVENEX_RECORD_BUILD_DIR}/cmake_install.cmake"
    RESULT_VARIABLE _qvr_status OUTPUT_VARIABLE _qvr_output ERROR_VARIABLE _qvr_output)
  file(GLOB_RECURSE _qvr_entries LIST_DIRECTORIES true RELATIVE "${_qvr_tmp}/prefix"
       "${_qvr_tmp}/prefix/*")
  set(_qvr_dirs)
  foreach(_qvr_entry IN LISTS _qvr_entries)
    if(IS_DIRECTORY "${_qvr_tmp}/prefix/${_qvr_entry}" AND NOT IS_SYMLINK
       "${_qvr_tmp}/prefix/${_qvr_entry}" AND NOT IS_DIRECTORY "${_qvr_prefix}/${_qvr_entry}")
      list(APPEND _qvr_dirs "${_qvr_entry}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${_qvr_tmp}")
  if(NOT _qvr_status EQUAL 0)
    message(FATAL_ERROR "Listing what the install creates failed:\n${_qvr_output}")
  endif()

  # The prefix and the folders above it, when they are missing.
  set(_qvr_above)
  if(NOT IS_DIRECTORY "${_qvr_prefix}")
    list(APPEND _qvr_dirs ".")
    get_filename_component(_qvr_parent "${_qvr_prefix}" DIRECTORY)
    while(NOT IS_DIRECTORY "${_qvr_parent}")
      list(APPEND _qvr_above "${_qvr_parent}")
      get_filename_component(_qvr_parent "${_qvr_parent}" DIRECTORY)
    endwhile()
  endif()

  # What an earlier install into this prefix put there stays recorded: its folders, and its
  # files that this install no longer installs.
  set(_qvr_earlier_files)
  if(EXISTS "${_qvr_list}")
    file(STRINGS "${_qvr_list}" _qvr_lines)
    set(_qvr_same_prefix FALSE)
    foreach(_qvr_line IN LISTS _qvr_lines)
      if(_qvr_line STREQUAL "prefix ${_qvr_prefix}")
        set(_qvr_same_prefix TRUE)
      elseif(_qvr_line MATCHES "^file (.+)$")
        list(APPEND _qvr_earlier_files "${CMAKE_MATCH_1}")
      elseif(_qvr_line MATCHES "^dir (.+)$")
        list(APPEND _qvr_dirs "${CMAKE_MATCH_1}")
      elseif(_qvr_line MATCHES "^above (.+)$" AND _qvr_same_prefix)
        list(APPEND _qvr_above "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  return()
endif()

# END: the uninstaller, then its list, which names both of them too.
file(INSTALL "${QUORVENEX_RECORD_UNINSTALLER}"
     DESTINATION "${_qvr_prefix}/${QUORVENEX_RECORD_DIR}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
set(_qvr_files "${QUORVENEX_RECORD_DIR}/uninstall.list")
foreach(_qvr_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  get_filename_component(_qvr_file "${_qvr_file}" ABSOLUTE)
  string(FIND "${_qvr_file}" "${_qvr_prefix}/" _qvr_at)
  if(_qvr_at EQUAL 0)
    string(LENGTH "${_qvr_prefix}/" _qvr_length)
    string(SUBSTRING "${_qvr_file}" ${_qvr_length} -1 _qvr_file)
    list(APPEND _qvr_files "${_qvr_file}")
  else()
    message(WARNING "${_qvr_file} lies outside ${_qvr_prefix}: the uninstaller leaves it")
  endif()
endforeach()
foreach(_qvr_file IN LISTS _qvr_earlier_files)
  if(EXISTS "${_qvr_prefix}/${_qvr_file}" OR IS_SYMLINK "${_qvr_prefix}/${_qvr_file}")
    list(APPEND _qvr_files "${_qvr_file}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _qvr_files)
list(SORT _qvr_files)
# Folders deepest first, so that each is empty by the time the uninstaller reaches it.
list(REMOVE_DUPLICATES _qvr_dirs)
list(SORT _qvr_dirs)
list(REVERSE _qvr_dirs)
list(REMOVE_DUPLICATES _qvr_above)

set(_qvr_text "# What cmake --install of Quorvenex put under its prefix; read by ./uninstall.\n")
string(APPEND _qvr_text "prefix ${_qvr_prefix}\nrecord-dir ${QUORVENEX_RECORD_DIR}\n")
foreach(_qvr_file IN LISTS _qvr_files)
  string(APPEND _qvr_text "file ${_qvr_file}\n")
endforeach()
foreach(_qvr_dir IN LISTS _qvr_dirs)
  string(APPEND _qvr_text "dir ${_qvr_dir}\n")
endforeach()
foreach(_qvr_dir IN LISTS _qvr_above)
  string(APPEND _qvr_text "above ${_qvr_dir}\n")
endforeach()
message(STATUS "Installing: ${_qvr_list}")
file(WRITE "${_qvr_list}" "${_qvr_text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_qvr_list}")
