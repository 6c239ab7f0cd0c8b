// The markup serializer: one tag with everything below it, as lines of a file
// (indented, one tag a line) or appended to a string (one line).
#include "OrvelDocument1.h"
#include "OrvelMessages.h"
#include "OrvelStack.h"
#include "OrvelTagData1.h"

namespace {
const int INDENT_WIDTH = 4;
}  // namespace

void COrvelDocument1::AppendAttrList(COrvelTagPosition pos, CString& strOut) {
    CString strName;
    CString strValue;
    for (int i = 0; i < m_pTagData->GetAttrCount(pos); ++i) {
        m_pTagData->GetAttr(pos, i, strName, strValue);
        ReplacePredefinedEntities(strValue, 0);
        strOut += ' ';
        strOut += strName;
        strOut.Append("=\"", 2);
        strOut += strValue;
        strOut += '"';
    }
}

void COrvelDocument1::AppendElementValue(const CString& strName, CString& strValue, CString& strOut) {
    // strValue is the serializer's own copy of the stored value: trimmed and encoded in place.
    VornBpTrimBoth(strValue);
    ReplacePredefinedEntities(strValue, 0);
    strOut += '>';
    strOut += strValue;
    strOut.Append("</", 2);
    strOut += strName;
    strOut += '>';
}

int COrvelDocument1::WriteFileData(COrvelTagPosition pos) {
    CString strName;
    CString strValue;
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    m_pTagData->GetNameAndValue(pos, strName, strValue);
    m_pTagData->GetTagMode(pos, eMode);
    CString& strLine = m_strLine;
    strLine.Empty();
    strLine.AppendSpaces(INDENT_WIDTH * m_nIndent);
    switch (eMode) {
        case ORVEL_TAGMODE_COMMENT:
            strLine.Append("<!--", 4);
            strLine += strName;
            strLine.Append("-->", 3);
            break;
        case ORVEL_TAGMODE_CONTROL:
            strLine.Append("<?", 2);
            strLine += strName;
            AppendAttrList(pos, strLine);
            strLine.Append("?>", 2);
            break;
        case ORVEL_TAGMODE_NORMAL: {
            strLine += '<';
            strLine += strName;
            AppendAttrList(pos, strLine);
            const int nChildren = m_pTagData->GetTagCount(pos, nullptr);
            if (nChildren > 0) {
                strLine += '>';
                strLine += GetEndOfLineString(m_eEndOfLine);
                if (!WriteFileLineData(strLine)) {
                    return 0;
                }
                ++m_nIndent;
                for (int i = 0; i < nChildren; ++i) {
                    if (!WriteFileChild(m_pTagData->GetTagPosition(pos, i))) {
                        return 0;
                    }
                }
                --m_nIndent;
                strLine.Empty();
                strLine.AppendSpaces(INDENT_WIDTH * m_nIndent);
                strLine.Append("</", 2);
                strLine += strName;
                strLine += '>';
            } else if (strValue.IsEmpty()) {
                strLine.Append("/>", 2);
            } else {
                AppendElementValue(strName, strValue, strLine);
            }
            break;
        }
        default:
            Report(__LINE__, ORVEL_MSG_BAD_TAGMODE);
            return 0;
    }
    strLine += GetEndOfLineString(m_eEndOfLine);
    return WriteFileLineData(strLine) ? 1 : 0;
}

int COrvelDocument1::WriteFileChild(COrvelTagPosition pos) {
    int nResult = 0;
    auto write = [&] { nResult = WriteFileData(pos); };
    OrvelCallDeep(write);
    return nResult;
}

int COrvelDocument1::WriteStringData(COrvelTagPosition pos, CString& strOut) {
    CString strName;
    CString strValue;
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    m_pTagData->GetNameAndValue(pos, strName, strValue);
    m_pTagData->GetTagMode(pos, eMode);
    switch (eMode) {
        case ORVEL_TAGMODE_COMMENT:
            strOut.Append("<!--", 4);
            strOut += strName;
            strOut.Append("-->", 3);
            return 1;
        case ORVEL_TAGMODE_CONTROL:
            strOut.Append("<?", 2);
            strOut += strName;
            AppendAttrList(pos, strOut);
            strOut.Append("?>", 2);
            return 1;
        case ORVEL_TAGMODE_NORMAL: {
            strOut += '<';
            strOut += strName;
            AppendAttrList(pos, strOut);
            const int nChildren = m_pTagData->GetTagCount(pos, nullptr);
            if (nChildren > 0) {
                strOut += '>';
                for (int i = 0; i < nChildren; ++i) {
                    if (!WriteStringChild(m_pTagData->GetTagPosition(pos, i), strOut)) {
                        return 0;
                    }
                }
                strOut.Append("</", 2);
                strOut += strName;
                strOut += '>';
            } else if (strValue.IsEmpty()) {
                strOut.Append("/>", 2);
            } else {
                AppendElementValue(strName, strValue, strOut);
            }
            return 1;
        }
        default:
            Report(__LINE__, ORVEL_MSG_BAD_TAGMODE);
            return 0;
    }
}

int COrvelDocument1::WriteStringChild(COrvelTagPosition pos, CString& strOut) {
    int nResult = 0;
    auto write = [&] { nResult = WriteStringData(pos, strOut); };
    OrvelCallDeep(write);
    return nResult;
}
