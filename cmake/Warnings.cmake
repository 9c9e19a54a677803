# Our own targets build with strict warnings; wx headers come in as system headers.
function(velmara_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
