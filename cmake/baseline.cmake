# The baseline programs: a plain implementation of geneclust and looeval that the
# differential tests, the fuzz harnesses that compare with it and the benchmark scripts run
# side by side with ours. It is optional: its sources live outside the repository (on
# development machines and in CI in a folder beside it), so everything that needs it is left
# out when they are absent, and a clone with nothing beside it builds the programs and the
# rest of the tests.
#
# GENECLUST_BASELINE_DIR is the folder of the baseline sources; empty leaves the baseline
# out, and it is empty unless given. When it is set, the target baseline_programs builds
# BASELINE_GENECLUST and BASELINE_LOOEVAL.
set(GENECLUST_BASELINE_DIR "" CACHE PATH
  "Folder of the baseline sources, for the differential tests, fuzzers and benchmarks (empty: none)")

if(NOT GENECLUST_BASELINE_DIR)
  message(STATUS "Baseline: none (differential tests and comparisons left out)")
  return()
endif()
if(NOT EXISTS "${GENECLUST_BASELINE_DIR}/Makefile")
  message(FATAL_ERROR "GENECLUST_BASELINE_DIR is ${GENECLUST_BASELINE_DIR}, which holds no "
    "baseline (no Makefile there); point it at the baseline sources or set it empty")
endif()
message(STATUS "Baseline: ${GENECLUST_BASELINE_DIR}")

# The sources are read-only, so the programs are built out of tree, and plainly with the
# baseline's own Makefile: never with the sanitizers or the coverage instrumentation of our
# own configuration, whatever it is.
find_program(MAKE_PROGRAM NAMES make gmake REQUIRED)
set(BASELINE_BINARY_DIR "${PROJECT_BINARY_DIR}/baseline")
set(BASELINE_GENECLUST "${BASELINE_BINARY_DIR}/geneclust")
set(BASELINE_LOOEVAL "${BASELINE_BINARY_DIR}/looeval")
add_custom_command(
  OUTPUT "${BASELINE_GENECLUST}" "${BASELINE_LOOEVAL}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${BASELINE_BINARY_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E env --unset=MAKEFLAGS --unset=CFLAGS --unset=CC
          "${MAKE_PROGRAM}" -C "${GENECLUST_BASELINE_DIR}" "OUT=${BASELINE_BINARY_DIR}"
  DEPENDS "${GENECLUST_BASELINE_DIR}/Makefile" "${GENECLUST_BASELINE_DIR}/geneclust.c"
          "${GENECLUST_BASELINE_DIR}/looeval.c"
  COMMENT "Building the baseline programs"
  VERBATIM)
add_custom_target(baseline_programs DEPENDS "${BASELINE_GENECLUST}" "${BASELINE_LOOEVAL}")
