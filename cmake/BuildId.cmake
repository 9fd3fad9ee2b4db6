# Writes the build identity that recordings carry: the source revision (with a digest of any
# uncommitted change), the build type and the compiler. Run at every build; the header is only
# rewritten when the identity changes, so an unchanged tree rebuilds nothing.
#
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DFLAVOUR=... -P BuildId.cmake
find_package(Git QUIET)
set(revision "no-git")
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=12 HEAD
    WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE head_failed ERROR_QUIET)
  if(NOT head_failed)
    set(revision "${head}")
    execute_process(COMMAND "${GIT_EXECUTABLE}" diff HEAD
      WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE changes ERROR_QUIET)
    execute_process(COMMAND "${GIT_EXECUTABLE}" ls-files --others --exclude-standard
      WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE untracked ERROR_QUIET)
    if(NOT "${changes}${untracked}" STREQUAL "")
      string(SHA1 digest "${changes}${untracked}")
      string(SUBSTRING "${digest}" 0 12 digest)
      set(revision "${revision}+${digest}")
    endif()
  endif()
endif()
set(text "// Generated at build time: the identity a recording names its build by.\n")
string(APPEND text "#pragma once\n#define ROADSIDE_BUILD_ID \"${revision} ${FLAVOUR}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE "${OUTPUT}" "${text}")
endif()
