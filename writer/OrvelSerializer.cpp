// SPDX-License-Identifier: MIT
// The markup serializer: one tag with everything below it, as lines of a file
// (indented, one tag a line) or appended to a string (one line). One emitter
// (EmitStart, EmitEnd) builds the markup of both forms; a sink tells it where
// the pieces go: CLineSink starts each line with its indentation and ends it,
// CStringSink appends to the caller's string and ends no line. Names are
// copied straight from the tag store; values and attribute values are encoded
// into the output or in copies, so the stored texts never change. The pieces
// between two calls of a protected step are appended in one go.
//
// Two routes, chosen per top-level tag (COrvelDocumentState::KeepsOwnSteps): while the document's
// write steps are COrvelDocument1's own, the sinks encode values and put line
// ends themselves, and the tree is walked in one loop, its open elements on a
// stack of their own (m_arrWriteOpen): no recursion, any depth on any thread
// stack. Lines go to the file at once for an object of COrvelDocument1 itself
// and through WriteFileLineData for a class that declared the write steps its
// own. Otherwise every value goes through ReplacePredefinedEntities, every line
// through GetEndOfLineString and WriteFileLineData, and every child through
// WriteFileData or WriteStringData, so that a derived class sees each call:
// one level of those calls a nesting level, on the caller's stack, as far as
// it has room (ECT240 past it).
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
#include "OrvelTagData1.h"
#include "OrvelWriter.h"

namespace {
const int INDENT_WIDTH = 4;

// A text of the tag store as the writer appends it, with the length the store
// keeps beside it: no text reads as empty.
struct StoredText {
    explicit StoredText(const stOrvelText& text) : pszText(text.pText) {
        if (text.nLength > static_cast<std::size_t>(INT_MAX - 1)) {
            OrvelThrowMemoryException();  // longer than any string can hold
        }
        nLength = static_cast<int>(text.nLength);
    }
    StoredText(const char* psz, int n) : pszText(psz), nLength(n) {}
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
ORVEL_ALWAYS_INLINE void PutAround(char* p, const char (&szBefore)[B], const char* pText, int nText,
                                   const char (&szAfter)[A]) {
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
// Hands use the value's text encoded: by the emitter itself, or by
// ReplacePredefinedEntities on a copy.
template <bool bOwnSteps, class Use>
void EncodeValue(COrvelDocumentState& state, const char* pText, int nLength, const Use& use) {
    if constexpr (bOwnSteps) {
        use(ToEncode(pText, nLength));
    } else {
        ValueCopy copy(state.m_strValueCopy, state.m_bValueCopyInUse);
        CString& strValue = copy.Hold(pText, nLength);
        state.ReplacePredefinedEntities(strValue, 0);
        use(Encoded(strValue));
    }
}

// The tag being written, its record looked up once. The protected steps called
// while it is written may edit the tree through handles, which the view follows.
class WrittenTag {
public:
    WrittenTag(const COrvelDocumentState& state, COrvelTagPosition pos)
        : m_view(state.Tree()->GetTagView(pos)) {}
    ORVEL_ALWAYS_INLINE const COrvelTagData1::CTagView* operator->() const { return &m_view; }

private:
    COrvelTagData1::CTagView m_view;
};

template <class Sink>
ORVEL_ALWAYS_INLINE void AppendAttrList(WrittenTag& tag, Sink& sink) {
    for (int i = 0;; ++i) {
        stOrvelText nameText;
        stOrvelText valueText;
        if (!tag->GetAttrTexts(i, nameText, valueText)) {
            break;  // i has reached the count, read anew on every pass
        }
        const StoredText name(nameText);
        const StoredText value(valueText);
        sink.Encode(value.pszText, value.nLength,
                    [&](const EncodedText& encoded) { AppendAttr(sink.Text(), name, encoded); });
    }
}

template <class Sink>
void AppendElementValue(const char* pszName, int nNameLength, const StoredText& value, Sink& sink) {
    const char* pBegin = value.pszText;
    const char* pEnd = pBegin + value.nLength;
    VornBpTrimRange(pBegin, pEnd, VORNBP_TRIM_BOTH);
    sink.Encode(pBegin, static_cast<int>(pEnd - pBegin), [&](const EncodedText& encoded) {
        AppendValueAndEnd(sink.Text(), encoded, pszName, nNameLength);
    });
}

// Ends the document's own walk of the tree, however it ends: the open
// elements it pushed are let go (a write from a step keeps those below).
class OpenTags {
public:
    explicit OpenTags(CArray<COrvelDocumentState::stOpenTag>& arrOpen)
        : m_arrOpen(arrOpen), m_nBase(arrOpen.GetSize()) {}
    ~OpenTags() { m_arrOpen.SetSize(m_nBase); }
    OpenTags(const OpenTags&) = delete;
    OpenTags& operator=(const OpenTags&) = delete;

    bool Empty() const { return m_arrOpen.GetSize() == m_nBase; }
    COrvelDocumentState::stOpenTag& Top() { return m_arrOpen[m_arrOpen.GetSize() - 1]; }
    void Pop() { m_arrOpen.SetSize(m_arrOpen.GetSize() - 1); }

private:
    CArray<COrvelDocumentState::stOpenTag>& m_arrOpen;
    const int m_nBase;
};

// The file form's sink: the line of one tag at a time in the document's line
// string, started at the depth m_nIndent and ended with its line end. While the
// steps are the document's own, the line end is put here and the line handed to
// the file (or to WriteFileLineData, bLineStep); else through GetEndOfLineString,
// WriteFileLineData and WriteFileData for each child.
template <bool bOwnSteps, bool bLineStep>
class LineSink {
public:
    explicit LineSink(COrvelDocumentState& state) : m_state(state), m_strLine(state.m_strLine) {}
    COrvelDocumentState& State() { return m_state; }
    CString& Text() { return m_strLine; }
    template <int B, int A>
    void Start(const char (&szBefore)[B], const StoredText& text, const char (&szAfter)[A]) {
        StartLine(m_strLine, m_state.Indent(), szBefore, text.pszText, text.nLength, szAfter);
    }
    template <class Use>
    void Encode(const char* pText, int nLength, const Use& use) {
        EncodeValue<bOwnSteps>(m_state, pText, nLength, use);
    }
    int End() {
        CString& strLine = m_strLine;
        if constexpr (bOwnSteps) {
            const LineEnd lineEnd = OrvelLineEnd(m_state.EndOfLine());
            Put(ExtendBy(strLine, lineEnd.nLength), lineEnd.pText, lineEnd.nLength);
            if constexpr (bLineStep) {
                return m_state.WriteFileLineData(strLine) ? 1 : 0;
            } else {
                return OrvelPutLine(m_state.m_doc, m_state.File(), strLine.GetString(),
                                    static_cast<unsigned>(strLine.GetLength()));
            }
        } else {
            AppendText(strLine, m_state.GetEndOfLineString(m_state.EndOfLine()));
            return m_state.WriteFileLineData(strLine) ? 1 : 0;
        }
    }
    void Descend() { ++m_state.Indent(); }
    void Ascend() { --m_state.Indent(); }
    int WriteChild(COrvelTagPosition pos) { return m_state.WriteFileData(pos); }
    void ReportBadMode() { m_state.Report(__LINE__, ORVEL_MSG_BAD_TAGMODE); }

private:
    COrvelDocumentState& m_state;
    CString& m_strLine;  // the document's line, reused from line to line
};

// The string form's sink: every piece appended to the caller's string at
// once; no indentation, no line ends. By steps, each child through WriteStringData.
template <bool bOwnSteps>
class StringSink {
public:
    StringSink(COrvelDocumentState& state, CString& strOut) : m_state(state), m_strOut(strOut) {}
    COrvelDocumentState& State() { return m_state; }
    CString& Text() { return m_strOut; }
    template <int B, int A>
    void Start(const char (&szBefore)[B], const StoredText& text, const char (&szAfter)[A]) {
        AppendAround(m_strOut, szBefore, text.pszText, text.nLength, szAfter);
    }
    template <class Use>
    void Encode(const char* pText, int nLength, const Use& use) {
        EncodeValue<bOwnSteps>(m_state, pText, nLength, use);
    }
    int End() { return 1; }
    void Descend() {}
    void Ascend() {}
    int WriteChild(COrvelTagPosition pos) { return m_state.WriteStringData(pos, m_strOut); }
    void ReportBadMode() { m_state.Report(__LINE__, ORVEL_MSG_BAD_TAGMODE); }

private:
    COrvelDocumentState& m_state;
    CString& m_strOut;
};

// The start of the tag at pos: 1 with the whole tag written, 2 with an
// element's start written and the element pushed as open, 0 after a failure.
template <class Sink>
int EmitStart(COrvelTagPosition pos, Sink& sink) {
    ORVEL_TAGMODE eMode = ORVEL_TAGMODE_NONE;
    stOrvelText nameText{"", 0};
    stOrvelText valueText{"", 0};
    WrittenTag tag(sink.State(), pos);
    tag->GetTagTexts(eMode, nameText, valueText);
    const StoredText name(nameText);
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
                COrvelDocumentState::stOpenTag& open = sink.State().m_arrWriteOpen.AddNew();
                open.pos = pos;
                open.pszName = name.pszText;
                open.nNameLength = name.nLength;
                open.nChildren = nChildren;
                open.nNext = 0;
                sink.Descend();
                return 2;
            }
            if (valueText.nLength == 0) {
                sink.Text().Append("/>", 2);
            } else {
                AppendElementValue(name.pszText, name.nLength, StoredText(valueText), sink);
            }
            break;
        }
        default:
            sink.ReportBadMode();
            return 0;
    }
    return sink.End();
}

// The end of the open element on top, which it pops.
template <class Sink>
int EmitEnd(OpenTags& open, Sink& sink) {
    const COrvelDocumentState::stOpenTag& top = open.Top();
    const StoredText name(top.pszName, top.nNameLength);
    open.Pop();
    sink.Ascend();
    sink.Start("</", name, ">");
    return sink.End();
}

// The tag at pos and everything below it, while the steps are the document's
// own: the tag, then every tag below it in document order, in one loop over
// the open elements.
template <class Sink>
int EmitTree(COrvelTagPosition pos, Sink& sink) {
    COrvelDocumentState& state = sink.State();
    OpenTags open(state.m_arrWriteOpen);
    if (!EmitStart(pos, sink)) {
        return 0;
    }
    while (!open.Empty()) {
        COrvelDocumentState::stOpenTag& top = open.Top();
        if (top.nNext == top.nChildren) {
            if (!EmitEnd(open, sink)) {
                return 0;
            }
        } else if (!EmitStart(state.Tree()->GetTagPosition(top.pos, top.nNext++), sink)) {
            return 0;
        }
    }
    return 1;
}

// The tag at pos and everything below it, each child through the step, one
// level deeper on the caller's stack.
template <class Sink>
int EmitBySteps(COrvelTagPosition pos, Sink& sink) {
    COrvelDocumentState& state = sink.State();
    OpenTags open(state.m_arrWriteOpen);
    const int nStarted = EmitStart(pos, sink);
    if (nStarted != 2) {
        return nStarted;
    }
    const COrvelDocumentState::stOpenTag tag = open.Top();
    if (state.m_nWriteDepth == 0) {
        state.m_writeRoom.Reset();  // a new write, perhaps on another thread
    }
    const COrvelDepthLevel level(state.m_nWriteDepth);
    if (!state.m_writeRoom.HasRoom(state.m_nWriteDepth)) {
        state.Report(__LINE__, ORVEL_MSG_ECT240);
        return 0;
    }
    for (int i = 0; i < tag.nChildren; ++i) {
        if (!sink.WriteChild(state.Tree()->GetTagPosition(tag.pos, i))) {
            return 0;
        }
    }
    return EmitEnd(open, sink);
}

}  // namespace

int COrvelDocument1::WriteFileData(COrvelTagPosition pos) {
    COrvelDocumentState& state = COrvelDocumentState::Of(*this);
    if (typeid(*this) == typeid(COrvelDocument1)) {
        LineSink<true, false> sink(state);
        return EmitTree(pos, sink);
    }
    if (COrvelDocumentState::KeepsOwnSteps(*this, OWN_WRITE_STEPS)) {  // its lines through WriteFileLineData
        LineSink<true, true> sink(state);
        return EmitTree(pos, sink);
    }
    LineSink<false, true> sink(state);
    return EmitBySteps(pos, sink);
}

int COrvelDocument1::WriteStringData(COrvelTagPosition pos, CString& strOut) {
    COrvelDocumentState& state = COrvelDocumentState::Of(*this);
    if (COrvelDocumentState::KeepsOwnSteps(*this, OWN_WRITE_STEPS)) {
        StringSink<true> sink(state, strOut);
        return EmitTree(pos, sink);
    }
    StringSink<false> sink(state, strOut);
    return EmitBySteps(pos, sink);
}
