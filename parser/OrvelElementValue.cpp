// Element content: the element's own text, its children (through the driver)
// and the end tag that must repeat the start tag's name byte for byte.
#include <cstring>

#include "OrvelByteClass.h"
#include "OrvelDocument1.h"
#include "OrvelMessages.h"
#include "OrvelStack.h"

namespace {
// Elements nested deeper than this are refused with ECT240 before memory runs out.
constexpr int kMaxNesting = 2000000;
}  // namespace

int COrvelDocument1::GetTagValue(COrvelTagPosition pos, CString strName, CString& strValue) {
    const unsigned char* pClasses = m_pClasses;
    for (;;) {
        if (m_pCur == nullptr) {
            ReportEndTag(__LINE__, ORVEL_MSG_ECT110, strName);
            return 0;
        }
        const char* pEnd = ChunkEnd();
        const char* pText = m_pCur;
        if (strValue.IsEmpty()) {
            // Leading white space is trimmed from the value anyway: it is passed over
            // here, so that indentation between child tags is never copied.
            pText = OrvelSkipSpaces(pClasses, pText, pEnd);
        }
        const char* p = OrvelScanText(pClasses, pText, pEnd, ORVEL_BC_LT);
        if (p > m_pCur) {
            if (p > pText) {
                strValue.Append(pText, static_cast<int>(p - pText));
            }
            MoveTo(p);
            if (p == pEnd) {
                continue;
            }
        }
        if (pClasses[static_cast<unsigned char>(*p)] & ORVEL_BC_LEAD) {
            if (!TakeDoubleByte(strValue)) {
                ReportEndTag(__LINE__, ORVEL_MSG_ECT110, strName);
                return 0;
            }
            continue;
        }
        // A "<": an end tag, or a child tag.
        StepNext();
        if (m_pCur == nullptr) {
            ReportMarkup(__LINE__, ORVEL_MSG_ECT160);
            return 0;
        }
        if (*m_pCur == '/') {
            return CheckEndTag(strName);
        }
        StepBack();
        if (!ParseChild(pos)) {
            return 0;
        }
        if (m_pCur == nullptr) {
            ReportEndTag(__LINE__, ORVEL_MSG_ECT110, strName);
            return 0;
        }
    }
}

int COrvelDocument1::ParseChild(COrvelTagPosition pos) {
    if (m_nDepth + 1 >= kMaxNesting) {
        ReportMarkup(__LINE__, ORVEL_MSG_ECT240);
        return 0;
    }
    ++m_nDepth;
    int nResult = 0;
    auto parse = [&] { nResult = DataParse(pos); };
    OrvelCallNested(m_nDepth, parse);
    --m_nDepth;
    return nResult;
}

int COrvelDocument1::CheckEndTag(const CString& strName) {
    // The cursor is on the "/" of "</": the name's bytes follow, taken as they are.
    const int nLength = strName.GetLength();
    int nRead = 0;
    bool bSame = true;
    StepNext();
    while (nRead < nLength && m_pCur != nullptr) {
        int nTake = static_cast<int>(ChunkEnd() - m_pCur);
        if (nTake > nLength - nRead) {
            nTake = nLength - nRead;
        }
        bSame =
            bSame && std::memcmp(m_pCur, strName.GetString() + nRead, static_cast<std::size_t>(nTake)) == 0;
        nRead += nTake;
        MoveTo(m_pCur + nTake);
    }
    if (!bSame || nRead < nLength) {
        ReportEndTag(__LINE__, ORVEL_MSG_ECT130, strName);
        return 0;
    }
    if (m_pCur != nullptr && (m_pClasses[static_cast<unsigned char>(*m_pCur)] & ORVEL_BC_SPACE)) {
        SkipSpace();
        if (m_pCur == nullptr || *m_pCur != '>') {
            ReportEndTag(__LINE__, ORVEL_MSG_ECT120, strName);
            return 0;
        }
    } else if (m_pCur == nullptr || *m_pCur != '>') {
        ReportEndTag(__LINE__, ORVEL_MSG_ECT130, strName);
        return 0;
    }
    StepNext();
    return 1;
}
