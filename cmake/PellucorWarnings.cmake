# Strict warnings on our own code only; third-party headers come in as SYSTEM.
function(pellucor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
