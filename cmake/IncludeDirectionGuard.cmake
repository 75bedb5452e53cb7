# The folders depend on each other in one direction only (app, cli -> batch -> editor -> layers,
# adjustments -> shell -> platform; periphery beside editor, textures below layers). Linking alone
# would not catch a header-only call upward, so every include of a project header is checked here:
# a source that reaches a folder above its own stops the configure step.
set(_pellucor_allowed_platform platform)
set(_pellucor_allowed_shell shell platform)
set(_pellucor_allowed_periphery periphery shell platform)
set(_pellucor_allowed_layers layers shell platform textures)
set(_pellucor_allowed_adjustments adjustments shell platform)
set(_pellucor_allowed_editor editor layers adjustments shell platform textures)
set(_pellucor_allowed_batch batch editor layers adjustments periphery shell platform textures)
set(_pellucor_allowed_cli cli ${_pellucor_allowed_batch})
set(_pellucor_allowed_app app ${_pellucor_allowed_batch})
set(_pellucor_folders platform shell periphery layers adjustments editor batch cli app textures)

file(GLOB_RECURSE _pellucor_direction_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
foreach(_f IN LISTS _pellucor_direction_sources)
  if(NOT _f MATCHES "/src/([a-z]+)/")
    continue()
  endif()
  set(_own ${CMAKE_MATCH_1})
  file(STRINGS ${_f} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
  foreach(_line IN LISTS _includes)
    string(REGEX MATCH "\"([a-z]+)/" _m "${_line}")
    set(_target ${CMAKE_MATCH_1})
    if(NOT _target IN_LIST _pellucor_folders)
      continue()
    endif()
    if(NOT _target IN_LIST _pellucor_allowed_${_own})
      message(FATAL_ERROR "${_f} includes \"${_target}/…\", a folder above ${_own}; "
                          "the folders depend on each other in one direction only.")
    endif()
  endforeach()
endforeach()
