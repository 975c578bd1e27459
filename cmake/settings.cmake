# What differs between one firm's build and another's. They reach the code through zr_desktop/build_settings.h.
option(ZR_FOR_USERS "A build that will be handed to users" OFF)
set(ZR_API_URL "" CACHE STRING "The back office's address")
set(ZR_RELEASE_KEY "" CACHE STRING "The public key that releases are signed with; without it every release is refused")
set(ZR_CONTACT_URL "" CACHE STRING "Where the contact link leads")
set(ZR_PRIVACY_URL "" CACHE STRING "Where the privacy policy link leads")
foreach(network INSTAGRAM FACEBOOK PINTEREST)
  set(ZR_${network}_URL "" CACHE STRING "The firm's page there, which the sign-in screen links to")
endforeach()

if(ZR_FOR_USERS)
  set(ZR_FOR_USERS_VALUE true)
else()
  set(ZR_FOR_USERS_VALUE false)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/check_settings.cmake)
