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
# The program's modules (src/modules) sit on the platform layer and are opened by it.
set(_pellucor_allowed_modules modules platform)
set(_pellucor_folders platform shell periphery layers adjustments editor batch cli app textures modules)

# Inside the desktop program the same holds one level down: the composition root (src/app itself,
# beside main.cpp) and the screen tour see every window; windows follow the core's order; the
# shared widgets (app/widgets) see no window.
set(_pellucor_app_allowed_widgets widgets)
set(_pellucor_app_allowed_shell shell widgets)
set(_pellucor_app_allowed_periphery periphery shell widgets)
set(_pellucor_app_allowed_adjustments adjustments shell widgets)
set(_pellucor_app_allowed_editor editor adjustments shell widgets)
set(_pellucor_app_allowed_batch batch editor adjustments periphery shell widgets)
set(_pellucor_app_folders widgets shell periphery adjustments editor batch)

file(GLOB_RECURSE _pellucor_direction_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
foreach(_f IN LISTS _pellucor_direction_sources)
  if(NOT _f MATCHES "/src/([a-z]+)/")
    continue()
  endif()
  set(_own ${CMAKE_MATCH_1})
  set(_own_app "")
  if(_f MATCHES "/src/app/([a-z]+)/")
    set(_own_app ${CMAKE_MATCH_1})
  endif()
  file(STRINGS ${_f} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
  foreach(_line IN LISTS _includes)
    string(REGEX MATCH "\"(([a-z]+)/[^\"]*)\"" _m "${_line}")
    set(_path ${CMAKE_MATCH_1})
    set(_target ${CMAKE_MATCH_2})
    if(NOT _target IN_LIST _pellucor_folders)
      continue()
    endif()
    if(NOT _target IN_LIST _pellucor_allowed_${_own})
      message(FATAL_ERROR "${_f} includes \"${_target}/…\", a folder above ${_own}; "
                          "the folders depend on each other in one direction only.")
    endif()
    # A window header is named from src ("app/editor/TForm2.h"), so a core header and a window
    # header never look alike; a bare name that only the desktop program holds is refused.
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${_target} AND NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${_path})
      if(EXISTS ${CMAKE_SOURCE_DIR}/src/app/${_path})
        message(FATAL_ERROR "${_f} includes \"${_path}\", a header of the desktop program: "
                            "name it \"app/${_path}\".")
      endif()
    endif()
    if(_target STREQUAL "app" AND _own_app IN_LIST _pellucor_app_folders
       AND _path MATCHES "^app/([a-z]+)/")
      set(_target_app ${CMAKE_MATCH_1})
      if(NOT _target_app IN_LIST _pellucor_app_allowed_${_own_app})
        string(REPLACE ";" ", " _allowed "${_pellucor_app_allowed_${_own_app}}")
        message(FATAL_ERROR "${_f} includes \"${_path}\": app/${_own_app} may only include "
                            "app/{${_allowed}}; the composition root "
                            "(src/app/AppStartup) is the one place that sees every window.")
      endif()
    endif()
  endforeach()
endforeach()

# A window header named like a core header in the same-named folder reads as the core's one.
file(GLOB_RECURSE _pellucor_app_headers RELATIVE ${CMAKE_SOURCE_DIR}/src/app CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/app/*.h)
foreach(_h IN LISTS _pellucor_app_headers)
  if(EXISTS ${CMAKE_SOURCE_DIR}/src/${_h})
    message(FATAL_ERROR "src/app/${_h} has the name of the core header src/${_h}; rename one of them.")
  endif()
endforeach()
