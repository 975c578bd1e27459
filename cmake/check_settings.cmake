# Refuses build settings that would make a build for users unsafe or unable to update. Also runs on its own:
# cmake -DZR_FOR_USERS=ON -DZR_API_URL=... -DZR_RELEASE_KEY=... -P cmake/check_settings.cmake
if(ZR_FOR_USERS AND NOT ZR_API_URL MATCHES "^https://")
  message(FATAL_ERROR "A build for users takes only an HTTPS address in ZR_API_URL")
elseif(NOT ZR_API_URL MATCHES "^(https://|http://(127\\.0\\.0\\.1|localhost)([:/]|$))")
  message(FATAL_ERROR "ZR_API_URL must be an HTTPS address, or one on this machine")
endif()

# Without a key that reads, every release would be refused and the build would never update.
string(LENGTH "${ZR_RELEASE_KEY}" key_length)
if(ZR_FOR_USERS AND NOT (key_length EQUAL 64 AND ZR_RELEASE_KEY MATCHES "^[0-9a-fA-F]+$"))
  message(FATAL_ERROR "A build for users needs ZR_RELEASE_KEY: the Ed25519 public key in 64 hexadecimal digits")
endif()

foreach(link CONTACT PRIVACY INSTAGRAM FACEBOOK PINTEREST)
  if(ZR_FOR_USERS AND ZR_${link}_URL MATCHES "^https://example\\.com/")
    message(FATAL_ERROR "A build for users needs the firm's own address, or none, in ZR_${link}_URL")
  endif()
endforeach()
