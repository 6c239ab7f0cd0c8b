# SPDX-License-Identifier: MIT
# The shared library exports the interface and hides the rest: no symbol of
# the tag store or of the library's internal helpers is visible. Run with
# cmake -P; LIBRARY, NM and CXXFILT are given, and OBJDUMP for a Windows DLL,
# whose export table it reads.
cmake_minimum_required(VERSION 3.16)

foreach(name LIBRARY NM CXXFILT)
  if(NOT ${name})
    message(FATAL_ERROR "${name} is not set")
  endif()
endforeach()

if(LIBRARY MATCHES "\\.dll$")
  # The export table's names ("\t[   7] name"), one a line, demangled.
  execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}" RESULT_VARIABLE result OUTPUT_VARIABLE table
                  ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump failed: ${error}")
  endif()
  string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" entries "${table}")
  list(TRANSFORM entries REPLACE "^\t\\[ *[0-9]+\\] " "")
  list(JOIN entries "\n" names)
  get_filename_component(names_file "${LIBRARY}.exports" ABSOLUTE)
  file(WRITE "${names_file}" "${names}\n")
  execute_process(COMMAND "${CXXFILT}" INPUT_FILE "${names_file}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE symbols ERROR_VARIABLE error)
else()
  execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}" COMMAND "${CXXFILT}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE error)
  # One demangled symbol name per line, without address and type.
  string(REGEX REPLACE "(^|\n)[0-9a-fA-F]* *[A-Za-z] " "\\1" symbols "${listing}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "listing the symbols failed: ${error}")
endif()
string(REPLACE ";" "," symbols "${symbols}")
string(REPLACE "\n" ";" symbols "${symbols}")

foreach(required "OrvelCreateInstance(CIDTAGDOCUMENT, CVornBaseClass**)" "COrvelDocument1::ReadString(char const*)"
                 "COrvelTag1::GetName()" "CVornBaseClass::Release()" "OrvelTagVersion()"
                 "COrvelDocument1::WriteString(orvel::CString&)" "orvel::CString::CString(char const*)")
  list(FIND symbols "${required}" index)
  if(index EQUAL -1)
    message(FATAL_ERROR "not exported: ${required}")
  endif()
endforeach()

set(hidden "")
foreach(symbol IN LISTS symbols)
  if(symbol MATCHES "^(COrvelTagData1::|.* for COrvelTagData1$)"
     OR symbol MATCHES "^(OrvelReportText|OrvelGetMessage|OrvelLocalizeText|OrvelLeadByteTable|OrvelThreadStackBounds|COrvelStackRoom)")
    string(APPEND hidden "  ${symbol}\n")
  endif()
endforeach()
if(hidden)
  message(FATAL_ERROR "internal symbols are exported:\n${hidden}")
endif()

# COrvelDocument1 exports its described operations and the few that hosts use
# beyond them (ReadBytes, WriteLines, GetErrorPosition, KeepOwnSteps, SetReadThreads), and nothing else:
# the work behind them lives in the library's internal classes. Operations are
# told by name, whatever their parameters' spelling on a system.
set(document_members
  COrvelDocument1 ~COrvelDocument1 Initialize ReadFile WriteFile ReadString WriteString ReadBytes WriteLines GetRootTag
  GetErrorPosition FileParse DataParse DataParseTerm ReadFileData GetTagName GetTagValue StartTagHeadCheck
  StartTagTermCheck IsSpace ReplacePredefinedEntities WriteFileData WriteFileLineData GetEndOfLineString
  WriteStringData KeepOwnSteps SetReadThreads AddData DeleteData MoveNextChar MoveBeforeChar)
set(undescribed "")
foreach(symbol IN LISTS symbols)
  if(symbol MATCHES "^COrvelDocument1::(~?[A-Za-z0-9_]+)\\(")
    list(FIND document_members "${CMAKE_MATCH_1}" index)
    if(index EQUAL -1)
      string(APPEND undescribed "  ${symbol}\n")
    endif()
  endif()
endforeach()
if(undescribed)
  message(FATAL_ERROR "COrvelDocument1 exports members beyond its interface:\n${undescribed}")
endif()
