# updater_image_set(<target> <set folder> <symbol>)
# Runs the image generator on an image-set folder and builds the generated
# arrays into a static library whose accessor function is <symbol>().
function(updater_image_set target set_dir symbol)
  set(out_dir "${CMAKE_BINARY_DIR}/generated/${target}")
  set(out_cpp "${out_dir}/${symbol}.cpp")
  file(GLOB set_inputs CONFIGURE_DEPENDS "${set_dir}/*")
  if(UPDATER_IMAGEGEN_EXECUTABLE)
    set(gen "${UPDATER_IMAGEGEN_EXECUTABLE}")
    set(gen_dep "")
  else()
    set(gen "$<TARGET_FILE:orvanel-imagegen>")
    set(gen_dep orvanel-imagegen)
  endif()
  add_custom_command(
    OUTPUT "${out_cpp}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
    COMMAND ${gen} --set "${set_dir}" --out "${out_cpp}" --symbol ${symbol}
            --key ${UPDATER_IMAGE_KEY_VALUE}
    DEPENDS ${gen_dep} ${set_inputs}
    COMMENT "Generating image data ${symbol} from ${set_dir}"
    VERBATIM)
  add_library(${target} STATIC "${out_cpp}")
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
endfunction()
