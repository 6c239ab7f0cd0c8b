# The shared library exports the interface and hides the rest: no symbol of
# the tag store or of the library's internal helpers is visible. Run with
# cmake -P; LIBRARY, NM and CXXFILT are given.
cmake_minimum_required(VERSION 3.16)

foreach(name LIBRARY NM CXXFILT)
  if(NOT ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}" COMMAND "${CXXFILT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed: ${error}")
endif()

# One demangled symbol name per line, without address and type.
string(REGEX REPLACE "(^|\n)[0-9a-fA-F]* *[A-Za-z] " "\\1" symbols "${listing}")
string(REPLACE ";" "," symbols "${symbols}")
string(REPLACE "\n" ";" symbols "${symbols}")

foreach(required "OrvelCreateInstance(CIDTAGDOCUMENT, CVornBaseClass**)" "COrvelDocument1::ReadString(char const*)"
                 "COrvelTag1::GetName()" "CVornBaseClass::Release()")
  list(FIND symbols "${required}" index)
  if(index EQUAL -1)
    message(FATAL_ERROR "not exported: ${required}")
  endif()
endforeach()

set(hidden "")
foreach(symbol IN LISTS symbols)
  if(symbol MATCHES "^(COrvelTagData1::|.* for COrvelTagData1$)"
     OR symbol MATCHES "^(OrvelReportText|OrvelGetMessage|OrvelLocalizeText|OrvelLeadByteTable|OrvelStackIsLow|OrvelRunOnFreshStack)")
    string(APPEND hidden "  ${symbol}\n")
  endif()
endforeach()
if(hidden)
  message(FATAL_ERROR "internal symbols are exported:\n${hidden}")
endif()
