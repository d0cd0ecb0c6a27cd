# cmake -DCTEST=<ctest> -DBUILD_DIR=<dir> -DLIMIT=<n> -P check_test_names.cmake
#
# Fails when a test of the build has a name longer than LIMIT characters.
# Value-parameterised tests are named by what GoogleTest prints for their
# parameter; a parameter without a printer prints its raw bytes, heap
# addresses and all, and pads every line of the test output to that width.
execute_process(COMMAND ${CTEST} -N WORKING_DIRECTORY ${BUILD_DIR}
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N failed")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(too_long 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^ *Test +#[0-9]+: (.*)$")
    set(name "${CMAKE_MATCH_1}")
    string(LENGTH "${name}" length)
    if(length GREATER LIMIT)
      string(SUBSTRING "${name}" 0 120 start)
      message("${length} characters: ${start}...")
      math(EXPR too_long "${too_long} + 1")
    endif()
  endif()
endforeach()
if(too_long GREATER 0)
  message(FATAL_ERROR "${too_long} test names are longer than ${LIMIT} characters; give the parameters a PrintTo")
endif()
