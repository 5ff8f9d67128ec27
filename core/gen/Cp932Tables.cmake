# Code page 932 tables: a host program asks iconv and writes them as a source file at build time.
add_executable(tabrix_cp932_gen ${CMAKE_CURRENT_LIST_DIR}/Cp932TableGen.cpp)
set_target_properties(tabrix_cp932_gen PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
set(TABRIX_CP932_TABLES ${CMAKE_CURRENT_BINARY_DIR}/Cp932Tables.cpp)
add_custom_command(
  OUTPUT ${TABRIX_CP932_TABLES}
  COMMAND tabrix_cp932_gen ${TABRIX_CP932_TABLES}
  DEPENDS tabrix_cp932_gen
  COMMENT "Generating code page 932 tables from iconv"
  VERBATIM)
