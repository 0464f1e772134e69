# Writes OUTPUT, a header defining PENDULUM_REVISION: the git commit of
# SOURCE_DIR (with "-modified" when its files differ from it), or "unknown"
# outside a git checkout. The file is rewritten only when the revision
# changes, so that an unchanged tree rebuilds nothing.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed ERROR_QUIET)
if(failed OR revision STREQUAL "")
  set(revision unknown)
else()
  execute_process(COMMAND git -C "${SOURCE_DIR}" diff --quiet HEAD -- RESULT_VARIABLE modified ERROR_QUIET)
  if(modified)
    set(revision "${revision}-modified")
  endif()
endif()
set(text "#define PENDULUM_REVISION \"${revision}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
