# Puts the DLLs and Qt's plugins beside the programs, so that the folder runs as it is.
set(dlls libstdc++-6 libgcc_s_seh-1 libwinpthread-1 zlib1 libcurl libzip libutf8proc
    Qt6Core Qt6Gui Qt6Widgets Qt6OpenGL Qt6OpenGLWidgets)
foreach(dll IN LISTS dlls)
  file(COPY ${ZR_WINDOWS_PREFIX}/bin/${dll}.dll DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()
foreach(plugins platforms imageformats styles)
  file(COPY ${ZR_WINDOWS_PREFIX}/plugins/${plugins} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()
# Qt's own texts, which the window looks for in a folder beside the program.
file(COPY ${ZR_WINDOWS_PREFIX}/translations DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
