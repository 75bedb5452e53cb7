# The core links QtCore and QtGui only. A core source that includes a widget header
# stops the configure step, before anyone builds on it.
file(GLOB_RECURSE _pellucor_core_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
foreach(_f IN LISTS _pellucor_core_sources)
  if(_f MATCHES "/src/(app|cli)/")
    continue()
  endif()
  file(STRINGS ${_f} _hits REGEX "#include *<Q(t?Widgets|Widget|MainWindow|Dialog|MessageBox|PushButton|FileDialog|Label|Application)[>/]")
  if(_hits)
    message(FATAL_ERROR "${_f} includes Qt Widgets; core code may use QtCore and QtGui only.")
  endif()
endforeach()
