// The markup serializer: one tag with everything below it, as lines of a file
// (indented, one tag a line) or appended to a string (one line). One emitter
// (EmitTag) builds the markup of both forms; a sink tells it where the pieces
// go: CLineSink starts each line with its indentation and ends it, CStringSink
// appends to the caller's string and ends no line. Names are copied straight
// from the tag store; values and attribute values are encoded into the output
// or in copies, so the stored texts never change. The pieces between two calls
// of a protected step are appended in one go.
//
// Two routes, chosen per top-level tag: while the document's write steps are
// COrvelDocument1's own (HasOwnWriteSteps), the sinks encode values, put line
// ends and hand lines to the file themselves and emit each child at once;
// otherwise every value goes through ReplacePredefinedEntities, every line
// through GetEndOfLineString and WriteFileLineData, and every child through
// WriteFileData or WriteStringData, so that a derived class sees each call.
//
// The recursion: EmitTag writes a tag's start, then each child one level
// deeper (on a fresh stack segment when the stack runs low), then the tag's end.
#include <climits>
#include <cstring>
#include <optional>
#include <typeinfo>

#include "OrvelCopy.h"
#include "OrvelDocument1.h"
#include "OrvelDocumentState.h"
#include "OrvelEntities.h"
#include "OrvelExceptions.h"
#include "OrvelLineEnd.h"
#include "OrvelMessages.h"
#include "OrvelOutOfLine.h"
#include "OrvelStack.h"
#include "OrvelTagData1.h"

namespace {
const int INDENT_WIDTH = 4;

// One level deeper while a child is written, also when an exception passes.
class NestingLevel {
public:
    explicit NestingLevel(int& nDepth) : m_nDepth(nDepth) { ++m_nDepth; }
    ~NestingLevel() { --m_nDepth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& m_nDepth;
};

// The result of write() for a child one level below nDepth, on a fresh stack
// segment when the stack runs low.
template <class Write>
int WriteNested(int& nDepth, const Write& write) {
    int nResult = 0;
    auto call = [&] { nResult = write(); };
    const NestingLevel level(nDepth);
    OrvelCallNested(nDepth, call);
    return nResult;
}

// A text of the tag store as the writer appends it: no text reads as empty.
struct StoredText {
    explicit StoredText(const char* psz) : pszText(psz == nullptr ? "" : psz) {
        const std::size_t n = std::strlen(pszText);
        if (n > static_cast<std::size_t>(INT_MAX - 1)) {
            OrvelThrowMemoryException();  // longer than any string can hold
        }
        nLength = static_cast<int>(n);
    }
    const char* pszText;
    int nLength;
};

// Room for nCount more bytes at the end of strOut; where they start.
ORVEL_ALWAYS_INLINE char* ExtendBy(CString& strOut, long long nCount) {
    if (nCount > INT_MAX - 1) {
        OrvelThrowMemoryException();
    }
    return strOut.Extend(static_cast<int>(nCount));
}

ORVEL_ALWAYS_INLINE char* Put(char* p, const char* pData, int nLength) {
    OrvelCopyBytes(p, pData, static_cast<std::size_t>(nLength));
    return p + nLength;
}

// Appends strText, a short text most of the time (a value, a line end).
void AppendText(CString& strOut, const CString& strText) {
    const int nLength = strText.GetLength();
    Put(ExtendBy(strOut, nLength), strText.GetString(), nLength);
}

template <int N>
ORVEL_ALWAYS_INLINE char* Put(char* p, const char (&szPiece)[N]) {
    return Put(p, szPiece, N - 1);
}

// A run of spaces for the indentation of lines up to a depth of eight.
const char kIndentSpaces[] = "                                ";
const int kIndentRun = static_cast<int>(sizeof(kIndentSpaces)) - 1;

// Puts szBefore, the text and szAfter at p: markup pieces around a text.
template <int B, int A>
void PutAround(char* p, const char (&szBefore)[B], const char* pText, int nText, const char (&szAfter)[A]) {
    p = Put(p, szBefore);
    p = Put(p, pText, nText);
    Put(p, szAfter);
}

template <int B, int A>
void AppendAround(CString& strOut, const char (&szBefore)[B], const char* pText, int nText,
                  const char (&szAfter)[A]) {
    PutAround(ExtendBy(strOut, static_cast<long long>(B - 1) + nText + (A - 1)), szBefore, pText, nText,
              szAfter);
}

// Starts strLine anew as the line of a tag at depth nIndent: its indentation,
// then the pieces around the text, in one append for the usual depths.
template <int B, int A>
void StartLine(CString& strLine, int nIndent, const char (&szBefore)[B], const char* pText, int nText,
               const char (&szAfter)[A]) {
    strLine.Empty();
    const long long nWidth = static_cast<long long>(INDENT_WIDTH) * nIndent;
    if (nWidth >= 0 && nWidth <= kIndentRun) {
        char* p = ExtendBy(strLine, nWidth + (B - 1) + nText + (A - 1));
        PutAround(Put(p, kIndentSpaces, static_cast<int>(nWidth)), szBefore, pText, nText, szAfter);
    } else {
        strLine.AppendSpaces(static_cast<int>(nWidth));
        AppendAround(strLine, szBefore, pText, nText, szAfter);
    }
}

// The string that holds the copy of a value while it is encoded: the
// document's own, reused from value to value so that copies need no allocation
// of their own (the public writes let its storage go when they end), or a
// string of its own for a write nested in a derived step.
class ValueCopy {
public:
    ValueCopy(CString& strShared, bool& bSharedInUse)
        : m_pSharedInUse(bSharedInUse ? nullptr : &bSharedInUse) {
        if (m_pSharedInUse != nullptr) {
            *m_pSharedInUse = true;
            m_pStr = &strShared;
        } else {
            m_pStr = &m_strOwn.emplace();
        }
    }
    ~ValueCopy() {
        if (m_pSharedInUse != nullptr) {
            *m_pSharedInUse = false;
        }
    }
    ValueCopy(const ValueCopy&) = delete;
    ValueCopy& operator=(const ValueCopy&) = delete;

    // The copy, holding the nLength bytes of pText.
    CString& Hold(const char* pText, int nLength) {
        m_pStr->Empty();
        Put(m_pStr->Extend(nLength), pText, nLength);
        return *m_pStr;
    }

private:
    bool* m_pSharedInUse;  // null when the copy is not the shared string
    std::optional<CString> m_strOwn;
    CString* m_pStr;
};

// A value as it is written: the nLength bytes at pText with the five
// characters encoded as entities, nEncoded bytes in all.
struct EncodedText {
    const char* pText;
    int nLength;
    long long nEncoded;  // nLength: nothing to encode
    ORVEL_ALWAYS_INLINE char* PutAt(char* p) const {
        return nEncoded == nLength ? Put(p, pText, nLength) : OrvelPutEncoded(p, pText, nLength);
    }
};

// The value at pText, encoded by the emitter itself.
EncodedText ToEncode(const char* pText, int nLength) {
    return EncodedText{pText, nLength, OrvelEncodedLength(pText, nLength)};
}

// A value that ReplacePredefinedEntities has encoded.
EncodedText Encoded(const CString& strValue) {
    return EncodedText{strValue.GetString(), strValue.GetLength(), strValue.GetLength()};
}

// Appends « name="value"» in one go.
ORVEL_ALWAYS_INLINE void AppendAttr(CString& strOut, const StoredText& name, const EncodedText& value) {
    char* p = ExtendBy(strOut, name.nLength + value.nEncoded + 4);
    p = Put(p, " ");
    p = Put(p, name.pszText, name.nLength);
    p = Put(p, "=\"");
    p = value.PutAt(p);
    Put(p, "\"");
}

// Appends «>value</name>» in one go.
ORVEL_ALWAYS_INLINE void AppendValueAndEnd(CString& strOut, const EncodedText& value, const char* pszName,
                                           int nNameLength) {
    char* p = ExtendBy(strOut, value.nEncoded + nNameLength + 4);
    p = Put(p, ">");
    p = value.PutAt(p);
    p = Put(p, "</");
    p = Put(p, pszName, nNameLength);
    Put(p, ">");
}
}  // namespace

// The tag being written, its record looked up once. The protected steps called
// while it is written may edit the tree through handles, which the view follows,
// or give the document a new tree (Initialize): then the tag is looked up again,
// in the new tree, as a lookup on every call would.
class COrvelDocument1::CWrittenTag {
public:
    CWrittenTag(const COrvelDocument1& doc, COrvelTagPosition pos)
        : m_doc(doc),
          m_pos(pos),
          m_nTreeSerial(doc.m_pState->m_nTreeSerial),
          m_view(doc.m_pTagData->GetTagView(pos)) {}

    ORVEL_ALWAYS_INLINE const COrvelTagData1::CTagView& operator*() {
        const unsigned nTreeSerial = m_doc.m_pState->m_nTreeSerial;
        if (m_nTreeSerial != nTreeSerial) {
            m_nTreeSerial = nTreeSerial;
            m_view = m_doc.m_pTagData->GetTagView(m_pos);
        }
        return m_view;
    }
    ORVEL_ALWAYS_INLINE const COrvelTagData1::CTagView* operator->() { return &**this; }

private:
    const COrvelDocument1& m_doc;
    const COrvelTagPosition m_pos;
    unsigned m_nTreeSerial;
    COrvelTagData1::CTagView m_view;
};

template <class Sink>
void COrvelDocument1::AppendAttrList(CWrittenTag& tag, Sink& sink) {
    for (int i = 0;; ++i) {
        const char* pszName = nullptr;
        const char* pszValue = nullptr;
        if (!tag->GetAttrTexts(i, pszName, pszValue)) {
            break;  // i has reached the count, read anew on every pass
        }
        const StoredText name(pszName);
        const StoredText value(pszValue);
        sink.Encode(value.pszText, value.nLength,
                    [&](const EncodedText& encoded) { AppendAttr(sink.Text(), name, encoded); });
    }
}

template <class Sink>
void COrvelDocument1::AppendElementValue(const char* pszName, int nNameLength, const char* pszValue,
                                         Sink& sink) {
    const StoredText value(pszValue);
    const char* pBegin = value.pszText;
    const char* pEnd = pBegin + value.nLength;
    VornBpTrimRange(pBegin, pEnd, VORNBP_TRIM_BOTH);
    sink.Encode(pBegin, static_cast<int>(pEnd - pBegin), [&](const EncodedText& encoded) {
        AppendValueAndEnd(sink.Text(), encoded, pszName, nNameLength);
    });
}

// The file form's sink: the line of one tag at a time in the document's line
// string, started at the depth m_nIndent and ended with its line end. While the
// steps are the document's own, the line end is put and the line handed to the
// file here, and a child is emitted at once; else through GetEndOfLineString,
// WriteFileLineData and WriteFileData.
template <bool bOwnSteps>
class COrvelDocument1::CLineSink {
public:
    explicit CLineSink(COrvelDocument1& doc) : m_doc(doc), m_strLine(doc.m_pState->m_strLine) {}
    CString& Text() { return m_strLine; }
    template <int B, int A>
    void Start(const char (&szBefore)[B], const StoredText& text, const char (&szAfter)[A]) {
        StartLine(m_strLine, m_doc.m_nIndent, szBefore, text.pszText, text.nLength, szAfter);
    }
    template <class Use>
    void Encode(const char* pText, int nLength, const Use& use) {
        m_doc.EncodeValue<bOwnSteps>(pText, nLength, use);
    }
    int End() {
        CString& strLine = m_strLine;
        if constexpr (bOwnSteps) {
            const LineEnd lineEnd = OrvelLineEnd(m_doc.m_eEndOfLine);
            Put(ExtendBy(strLine, lineEnd.nLength), lineEnd.pText, lineEnd.nLength);
            return m_doc.PutLine(strLine.GetString(), static_cast<unsigned>(strLine.GetLength()));
        } else {
            AppendText(strLine, m_doc.GetEndOfLineString(m_doc.m_eEndOfLine));
            return m_doc.WriteFileLineData(strLine) ? 1 : 0;
        }
    }
    void Descend() { ++m_doc.m_nIndent; }
    void Ascend() { --m_doc.m_nIndent; }
    int WriteChild(COrvelTagPosition pos) {
        return WriteNested(m_doc.m_pState->m_nWriteDepth, [&] {
            if constexpr (bOwnSteps) {
                return m_doc.EmitTag(pos, *this);
            } else {
                return m_doc.WriteFileData(pos);
            }
        });
    }
    void ReportBadMode() { m_doc.Report(__LINE__, ORVEL_MSG_BAD_TAGMODE); }

private:
    COrvelDocument1& m_doc;
    CString& m_strLine;  // the document's line, reused from line to line
};

// The string form's sink: every piece appended to the caller's string at
// once; no indentation, no line ends. While the steps are the document's own,
// a child is emitted at once; else through WriteStringData.
template <bool bOwnSteps>
class COrvelDocument1::CStringSink {
public:
    CStringSink(COrvelDocument1& doc, CString& strOut) : m_doc(doc), m_strOut(strOut) {}
    CString& Text() { return m_strOut; }
    template <int B, int A>
    void Start(const char (&szBefore)[B], const StoredText& text, const char (&szAfter)[A]) {
        AppendAround(m_strOut, szBefore, text.pszText, text.nLength, szAfter);
    }
    template <class Use>
    void Encode(const char* pText, int nLength, const Use& use) {
        m_doc.EncodeValue<bOwnSteps>(pText, nLength, use);
    }
    int End() { return 1; }
    void Descend() {}
    void Ascend() {}
    int WriteChild(COrvelTagPosition pos) {
        return WriteNested(m_doc.m_pState->m_nWriteDepth, [&] {
            if constexpr (bOwnSteps) {
                return m_doc.EmitTag(pos, *this);
            } else {
                return m_doc.WriteStringData(pos, m_strOut);
            }
        });
    }
    void ReportBadMode() { m_doc.Report(__LINE__, ORVEL_MSG_BAD_TAGMODE); }

private:
    COrvelDocument1& m_doc;
    CString& m_strOut;
};

template <class Sink>
int COrvelDocument1::EmitTag(COrvelTagPosition pos, Sink& sink) {
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    const char* pszName = nullptr;
    const char* pszValue = nullptr;
    CWrittenTag tag(*this, pos);
    tag->GetTagTexts(eMode, pszName, pszValue);
    const StoredText name(pszName);
    switch (eMode) {
        case ORVEL_TAGMODE_COMMENT:
            sink.Start("<!--", name, "-->");
            break;
        case ORVEL_TAGMODE_CONTROL:
            sink.Start("<?", name, "");
            AppendAttrList(tag, sink);
            sink.Text().Append("?>", 2);
            break;
        case ORVEL_TAGMODE_NORMAL: {
            sink.Start("<", name, "");
            AppendAttrList(tag, sink);
            const int nChildren = tag->GetTagCount();
            if (nChildren > 0) {
                sink.Text() += '>';
                if (!sink.End()) {
                    return 0;
                }
                sink.Descend();
                for (int i = 0; i < nChildren; ++i) {
                    if (!sink.WriteChild(tag->GetTagPosition(i))) {
                        return 0;
                    }
                }
                sink.Ascend();
                sink.Start("</", name, ">");
            } else if (pszValue == nullptr || *pszValue == 0) {
                sink.Text().Append("/>", 2);
            } else {
                AppendElementValue(name.pszText, name.nLength, pszValue, sink);
            }
            break;
        }
        default:
            sink.ReportBadMode();
            return 0;
    }
    return sink.End();
}

template <bool bOwnSteps, class Use>
void COrvelDocument1::EncodeValue(const char* pText, int nLength, const Use& use) {
    if constexpr (bOwnSteps) {
        use(ToEncode(pText, nLength));
    } else {
        ValueCopy copy(m_pState->m_strValueCopy, m_pState->m_bValueCopyInUse);
        CString& strValue = copy.Hold(pText, nLength);
        ReplacePredefinedEntities(strValue, 0);
        use(Encoded(strValue));
    }
}

// Whether the steps a write passes through (WriteFileData, WriteStringData,
// WriteFileLineData, GetEndOfLineString, ReplacePredefinedEntities) are this
// class's own: only an object of COrvelDocument1 itself is known to use them,
// with every compiler alike.
bool COrvelDocument1::HasOwnWriteSteps() const {
    return typeid(*this) == typeid(COrvelDocument1);
}

int COrvelDocument1::WriteFileData(COrvelTagPosition pos) {
    if (HasOwnWriteSteps()) {
        CLineSink<true> sink(*this);
        return EmitTag(pos, sink);
    }
    CLineSink<false> sink(*this);
    return EmitTag(pos, sink);
}

int COrvelDocument1::WriteStringData(COrvelTagPosition pos, CString& strOut) {
    if (HasOwnWriteSteps()) {
        CStringSink<true> sink(*this, strOut);
        return EmitTag(pos, sink);
    }
    CStringSink<false> sink(*this, strOut);
    return EmitTag(pos, sink);
}
