# cmake -DOUT=file -DINPUTS="a;b;c" -P concat.cmake : writes the inputs one after the other.
file(WRITE ${OUT} "")
foreach(f ${INPUTS})
  file(READ ${f} content)
  file(APPEND ${OUT} "${content}")
endforeach()
