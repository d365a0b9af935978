# Shared compile settings for every Lumio target.
function(lumio_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(LUMIO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(LUMIO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(LUMIO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(WIN32)
  # One self-contained .SCR/.EXE: no libstdc++/libgcc/winpthread DLLs beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # The Windows compiler does not align 32- and 64-byte vectors it spills to
  # the stack; unaligned moves make the AVX kernels safe there (as fast on
  # aligned data).
  add_compile_options(-Wa,-muse-unaligned-vector-move)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()
