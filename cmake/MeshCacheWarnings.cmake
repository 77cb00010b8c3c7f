# meshcache_warnings(target): the project's warning set on one target.
# Warnings become errors only through MESHCACHE_WARNINGS_AS_ERRORS (a preset
# sets it), never forced on someone who builds the tree another way.
function(meshcache_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
    if(MESHCACHE_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
    if(MESHCACHE_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
