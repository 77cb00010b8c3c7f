# cmake -DEXPORTS=<list> -DLIBRARY=<name.dll> -DOUTPUT=<file.def> -P make-import-def.cmake
# Turns one export list (one decorated name a line) into the .def file
# llvm-dlltool makes an import library from.
file(STRINGS "${EXPORTS}" names)
set(text "LIBRARY ${LIBRARY}\nEXPORTS\n")
foreach(name IN LISTS names)
  if(NOT name STREQUAL "")
    string(APPEND text "${name}\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
