# Runs the check of the build settings on each case, as a configure would.
cmake_minimum_required(VERSION 3.25)
set(key 0123456789abcdefABCDEF0123456789abcdef0123456789abcdef0123456789)
set(cases
    "OFF|http://127.0.0.1:3000||"
    "OFF|http://example.com||ZR_API_URL must be an HTTPS address"
    "ON|https://office.example.com|${key}|"
    "ON|http://127.0.0.1:3000|${key}|takes only an HTTPS address"
    "ON|https://office.example.com||needs ZR_RELEASE_KEY"
    "ON|https://office.example.com|${key}0|needs ZR_RELEASE_KEY"
    "ON|https://office.example.com|g123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef|needs ZR_RELEASE_KEY")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 for_users)
  list(GET fields 1 address)
  list(GET fields 2 release_key)
  list(GET fields 3 refusal)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DZR_FOR_USERS=${for_users} -DZR_API_URL=${address} -DZR_RELEASE_KEY=${release_key}
            -P ${CHECK}
    RESULT_VARIABLE result ERROR_VARIABLE said)
  if(refusal STREQUAL "" AND NOT result EQUAL 0)
    message(SEND_ERROR "${case} was refused: ${said}")
  elseif(NOT refusal STREQUAL "" AND (result EQUAL 0 OR NOT said MATCHES "${refusal}"))
    message(SEND_ERROR "${case} was not refused with \"${refusal}\": ${said}")
  endif()
endforeach()
