# lumio_embed_file(TARGET FILE NAME): adds to TARGET a source that holds the
# bytes of FILE, answered by `std::span<const uint8_t> lumio::NAME()`, made
# again whenever FILE changes.
function(lumio_embed_file target file name)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${name}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DNAME=${name} -P ${CMAKE_SOURCE_DIR}/cmake/embed_file_bytes.cmake
    DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/embed_file_bytes.cmake
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE ${out})
endfunction()
