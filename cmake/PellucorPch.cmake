# target compiles against the precompiled header made for from; the flags that matter to it
# (language level, warnings, code generation) are the same across the project.
function(pellucor_reuse_pch target from)
  if(PELLUCOR_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
