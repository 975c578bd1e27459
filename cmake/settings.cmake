# What differs between one firm's build and another's. They reach the code through zr_desktop/build_settings.h.
option(ZR_FOR_USERS "A build that will be handed to users" OFF)
set(ZR_API_URL "" CACHE STRING "The back office's address")
set(ZR_RELEASE_KEY "" CACHE STRING "The public key that releases are signed with; without it every release is refused")
set(ZR_CONTACT_URL "" CACHE STRING "Where the contact link leads")
set(ZR_PRIVACY_URL "" CACHE STRING "Where the privacy policy link leads")

if(ZR_FOR_USERS AND NOT ZR_API_URL MATCHES "^https://")
  message(FATAL_ERROR "A build for users takes only an HTTPS address in ZR_API_URL")
elseif(NOT ZR_API_URL MATCHES "^(https://|http://(127\\.0\\.0\\.1|localhost)([:/]|$))")
  message(FATAL_ERROR "ZR_API_URL must be an HTTPS address, or one on this machine")
endif()
