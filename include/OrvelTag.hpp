// A modern C++ face over the library's handles: documents and tags as values
// that own their references, ranges for range-for, std::string in and out,
// load and save results as values. Header only; it adds nothing to what the
// library does and the handles stay reachable (handle()) for what it leaves out.
//
//   orvel::Document doc;
//   if (orvel::Result r = doc.load_file("catalog.xml"); !r) {
//       std::cerr << r.line() << ':' << r.column() << ": " << r.code() << ' ' << r.message_utf8() << '\n';
//   }
//   for (const orvel::Tag& book : doc.root().child("catalog").children("book")) {
//       std::cout << book.attr("id") << ": " << book.child("title").value() << '\n';
//       for (const auto& [name, value] : book.attrs()) { ... }  // std::string_view each
//   }
//
// Exhausted memory is raised as std::bad_alloc (the library's CMemoryException
// is deleted on the way); nothing else is thrown. A Tag is a handle: const
// refers to the handle, not to the tag it names, so a const Tag edits its tag.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>

#include "OrvelTagDocument.h"

// Inlined into every caller with GCC and clang; a plain inline elsewhere.
#if defined(__GNUC__)
#define ORVEL_LAYER_INLINE __attribute__((always_inline)) inline
#else
#define ORVEL_LAYER_INLINE inline
#endif

namespace orvel {

// The kind of a tag.
enum class Kind : int {
    none = ORVEL_TAGMODE_NONE,        // no kind: the writer refuses such a tag
    element = ORVEL_TAGMODE_NORMAL,   // <name ...>value</name>
    control = ORVEL_TAGMODE_CONTROL,  // <?name ...?>
    comment = ORVEL_TAGMODE_COMMENT   // <!--text-->, the text being its name
};

// The line end of save_file.
enum class LineEnd : int {
    none = 0,  // no line ends: the lines run on, indentation kept
    crlf = ORVEL_ENDOFLINE_CRLF,
    lf = ORVEL_ENDOFLINE_LF,
    cr = ORVEL_ENDOFLINE_CR
};

// How tag and attribute names are compared by every lookup of a document's tree.
enum class NameMatch { exact, no_case };

// The space mode recorded with a document's tree.
enum class SpaceMode : int { trim = ORVEL_SPACEMODE_TRIM };

namespace detail {

// Runs one call of the library, turning its memory exception into std::bad_alloc.
// Always inlined: the handler costs nothing until it is used, a call would.
template <class Call>
ORVEL_LAYER_INLINE auto Guarded(Call&& call) -> decltype(call()) {
    try {
        return call();
    } catch (CMemoryException* e) {
        e->Delete();
        throw std::bad_alloc();
    }
}

inline std::string ToStdString(const CString& str) {
    return std::string(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

inline void AssignStdString(std::string& strOut, const CString& str) {
    strOut.assign(str.GetString(), static_cast<std::size_t>(str.GetLength()));
}

// The Shift_JIS bytes of every character of the library's own texts.
struct SjisRow {
    std::uint16_t nCodePoint;
    std::uint16_t nSjis;
};
inline constexpr SjisRow kSjisRows[] = {
#include "OrvelSjisTable.inc"
};

inline void AppendUtf8(std::string& strOut, std::uint32_t nCodePoint) {
    if (nCodePoint < 0x80) {
        strOut += static_cast<char>(nCodePoint);
    } else if (nCodePoint < 0x800) {
        strOut += static_cast<char>(0xC0 | (nCodePoint >> 6));
        strOut += static_cast<char>(0x80 | (nCodePoint & 0x3F));
    } else {
        strOut += static_cast<char>(0xE0 | (nCodePoint >> 12));
        strOut += static_cast<char>(0x80 | ((nCodePoint >> 6) & 0x3F));
        strOut += static_cast<char>(0x80 | (nCodePoint & 0x3F));
    }
}

// A Shift_JIS message as UTF-8. Every character of the library's own texts is
// converted; a character it does not use (in a tag name quoted from the
// document) becomes U+FFFD.
inline std::string SjisToUtf8(const std::string& strSjis) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    std::string strOut;
    strOut.reserve(strSjis.size() * 3 / 2);
    for (std::size_t i = 0; i < strSjis.size(); ++i) {
        const unsigned c = static_cast<unsigned char>(strSjis[i]);
        if (c < 0x80) {
            strOut += static_cast<char>(c);
        } else if (c >= 0xA1 && c <= 0xDF) {
            AppendUtf8(strOut, 0xFF61 + (c - 0xA1));  // half-width katakana
        } else if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < strSjis.size()) {
            const unsigned nSjis = c << 8 | static_cast<unsigned char>(strSjis[++i]);
            std::uint32_t nCodePoint = kReplacement;
            for (const SjisRow& row : kSjisRows) {
                if (row.nSjis == nSjis) {
                    nCodePoint = row.nCodePoint;
                    break;
                }
            }
            AppendUtf8(strOut, nCodePoint);
        } else {
            AppendUtf8(strOut, kReplacement);
        }
    }
    return strOut;
}

}  // namespace detail

// The outcome of a load or a save: true on success; after a failure, the
// library's report, and for a markup error where it was found.
class Result {
public:
    Result() = default;  // a success

    explicit operator bool() const noexcept { return m_bOk; }
    // "ECT010" to "ECT240"; empty on success and for reports without a code.
    const std::string& code() const noexcept { return m_strCode; }
    // The library's message bytes: UTF-8 under code page 65001, else Shift_JIS.
    // Empty on success and for a failure the library does not report (an empty file).
    const std::string& message() const noexcept { return m_strMessage; }
    // The message as UTF-8 (see detail::SjisToUtf8 for names quoted from the document).
    std::string message_utf8() const { return m_bUtf8 ? m_strMessage : detail::SjisToUtf8(m_strMessage); }
    // For a markup error: the 0-based byte offset in the input, the 1-based
    // line and the 1-based byte column. Otherwise -1, 0 and 0.
    long long offset() const noexcept { return m_nOffset; }
    long long line() const noexcept { return m_nLine; }
    long long column() const noexcept { return m_nColumn; }

private:
    friend class Document;

    bool m_bOk = true;
    bool m_bUtf8 = false;  // the message was made under code page 65001
    std::string m_strCode;
    std::string m_strMessage;
    long long m_nOffset = -1;
    long long m_nLine = 0;
    long long m_nColumn = 0;
};

// One attribute of a tag, as attrs() gives it: it holds its name and value,
// which it shows as views of itself (no copy is made to read them).
//   for (const auto& [name, value] : tag.attrs()) ...  // each a std::string_view
class Attr {
public:
    std::string_view name() const noexcept { return View(m_strName); }
    std::string_view value() const noexcept { return View(m_strValue); }
    // name() and value(), for structured bindings.
    template <std::size_t I>
    std::string_view get() const noexcept {
        static_assert(I < 2, "an attribute has a name and a value");
        return I == 0 ? name() : value();
    }

private:
    friend class Attrs;
    static std::string_view View(const CString& str) noexcept {
        return std::string_view(str.GetString(), static_cast<std::size_t>(str.GetLength()));
    }

    CString m_strName;
    CString m_strValue;
};

// A range over a tag's attributes, in their order.
class Attrs;
// A range over a tag's children (all, or those of one name), in document order.
template <class Filter>
class ChildRange;
namespace detail {
struct EveryChild;
class ChildrenNamed;
class RangeTag;
}  // namespace detail
using Children = ChildRange<detail::EveryChild>;
using NamedChildren = ChildRange<detail::ChildrenNamed>;

// A handle on one tag of a document's tree. Copies share the handle (one
// reference more); the last copy to go releases it. A tag keeps its tree alive,
// also after its document has gone. An empty tag (a lookup that found nothing,
// a default-constructed one) answers as the library's missing tag: empty texts,
// no attributes or children, kind element, and edits do nothing.
class Tag {
public:
    Tag() noexcept = default;
    // Takes over the one reference of pTag (may be null); names are compared as
    // in a document of nameMatch (the tree's own setting) by children(name).
    explicit Tag(COrvelTag1* pTag, NameMatch nameMatch = NameMatch::exact) noexcept
        : m_pTag(pTag), m_bNoCase(nameMatch == NameMatch::no_case) {}
    Tag(const Tag& src) noexcept : m_pTag(src.m_pTag), m_bNoCase(src.m_bNoCase) {
        if (m_pTag != nullptr) {
            m_pTag->AddRef();
        }
    }
    Tag(Tag&& src) noexcept : m_pTag(std::exchange(src.m_pTag, nullptr)), m_bNoCase(src.m_bNoCase) {}
    Tag& operator=(const Tag& src) noexcept {
        Tag(src).swap(*this);
        return *this;
    }
    Tag& operator=(Tag&& src) noexcept {
        Tag(std::move(src)).swap(*this);
        return *this;
    }
    ~Tag() {
        if (m_pTag != nullptr) {
            m_pTag->Release();
        }
    }
    void swap(Tag& other) noexcept {
        std::swap(m_pTag, other.m_pTag);
        std::swap(m_bNoCase, other.m_bNoCase);
    }

    // False for an empty tag.
    explicit operator bool() const noexcept { return m_pTag != nullptr; }

    Kind kind() const {
        return m_pTag == nullptr ? Kind::element
                                 : static_cast<Kind>(detail::Guarded([&] { return m_pTag->GetTagMode(); }));
    }
    // The name; a comment's text. Empty when there is none.
    std::string name() const {
        return m_pTag == nullptr ? std::string()
                                 : detail::ToStdString(detail::Guarded([&] { return m_pTag->GetName(); }));
    }
    // The value; empty when there is none.
    std::string value() const {
        return m_pTag == nullptr ? std::string()
                                 : detail::ToStdString(detail::Guarded([&] { return m_pTag->GetValue(); }));
    }
    // The value of the attribute of that name; empty when there is none.
    std::string attr(const std::string& strName) const {
        return m_pTag == nullptr
                   ? std::string()
                   : detail::ToStdString(detail::Guarded([&] { return m_pTag->GetAttr(strName.c_str()); }));
    }
    bool has_attr(const std::string& strName) const {
        return m_pTag != nullptr &&
               detail::Guarded([&] { return m_pTag->IsAttrExist(strName.c_str()); }) != 0;
    }
    // The attributes: for (const auto& [name, value] : tag.attrs()) ... A range
    // made from a named tag refers to it (keep the tag while the range is used);
    // one made from a temporary tag holds that tag. The same for children().
    Attrs attrs() const&;
    Attrs attrs() &&;
    // The children: for (const orvel::Tag& child : tag.children()) ...
    Children children() const&;
    Children children() &&;
    // The children of that name (compared as the document compares names).
    NamedChildren children(const std::string& strName) const&;
    NamedChildren children(const std::string& strName) &&;
    // The nIndex-th child of that name; empty when there is none.
    Tag child(const std::string& strName, int nIndex = 0) const {
        return Fetch([&](COrvelTag1** pp) { return m_pTag->GetTag(strName.c_str(), nIndex, pp); });
    }
    // Adds a last child and returns it; empty (and nothing added) on an empty tag.
    Tag append(const std::string& strName, const std::string& strValue = std::string(),
               Kind eKind = Kind::element) const {
        if (m_pTag == nullptr || !detail::Guarded([&] {
                return m_pTag->AddTag(strName.c_str(), strValue.c_str(), static_cast<ORVEL_TAGMODE>(eKind));
            })) {
            return Tag();
        }
        return Fetch([&](COrvelTag1** pp) { return m_pTag->GetTag(m_pTag->GetTagCount(nullptr) - 1, pp); });
    }
    // Replaces the value of the attribute of that name, or adds the attribute.
    void set_attr(const std::string& strName, const std::string& strValue) const {
        Edit([&] { m_pTag->SetAttr(strName.c_str(), strValue.c_str()); });
    }
    // An empty text sets no value / no name.
    void set_value(const std::string& strValue) const {
        Edit([&] { m_pTag->SetValue(strValue.c_str()); });
    }
    void set_name(const std::string& strName) const {
        Edit([&] { m_pTag->SetName(strName.c_str()); });
    }
    void set_kind(Kind eKind) const {
        Edit([&] { m_pTag->SetTagMode(static_cast<ORVEL_TAGMODE>(eKind)); });
    }

    // The handle, for the library's own operations; null for an empty tag. It
    // stays this tag's: AddRef it to keep it beyond the tag's life.
    COrvelTag1* handle() const noexcept { return m_pTag; }
    // How children(name) compares names.
    NameMatch name_match() const noexcept { return m_bNoCase ? NameMatch::no_case : NameMatch::exact; }

private:
    template <class Change>
    void Edit(const Change& change) const {
        if (m_pTag != nullptr) {
            detail::Guarded(change);
        }
    }
    // A new tag from a handle operation that writes one through its argument.
    template <class Get>
    Tag Fetch(const Get& get) const {
        COrvelTag1* pTag = nullptr;
        if (m_pTag == nullptr || !detail::Guarded([&] { return get(&pTag); })) {
            return Tag();
        }
        return Tag(pTag, name_match());
    }

    template <class Filter>
    friend class ChildRange;
    friend class Attrs;
    friend class detail::RangeTag;

    COrvelTag1* m_pTag = nullptr;
    bool m_bNoCase = false;
};

namespace detail {

// The tag a range walks: borrowed from a named tag, which must outlive the
// range, or taken over from a temporary one, whose reference the range keeps.
class RangeTag {
public:
    explicit RangeTag(const Tag& tag) noexcept : m_pTag(tag.m_pTag), m_bNoCase(tag.m_bNoCase) {}
    explicit RangeTag(Tag&& tag) noexcept
        : m_pTag(std::exchange(tag.m_pTag, nullptr)), m_bNoCase(tag.m_bNoCase), m_bOwned(true) {}
    RangeTag(const RangeTag& src) noexcept
        : m_pTag(src.m_pTag), m_bNoCase(src.m_bNoCase), m_bOwned(src.m_bOwned) {
        if (m_bOwned && m_pTag != nullptr) {
            m_pTag->AddRef();
        }
    }
    RangeTag& operator=(const RangeTag&) = delete;
    ~RangeTag() {
        if (m_bOwned && m_pTag != nullptr) {
            m_pTag->Release();
        }
    }

    COrvelTag1* Handle() const noexcept { return m_pTag; }
    bool NoCase() const noexcept { return m_bNoCase; }

private:
    COrvelTag1* m_pTag;
    bool m_bNoCase;
    bool m_bOwned = false;
};

// Which children a range takes: every one.
struct EveryChild {
    bool Takes(const Tag&, bool) const noexcept { return true; }
};

// Those whose name matches as the tree compares names (an empty name matches none).
class ChildrenNamed {
public:
    explicit ChildrenNamed(const std::string& strName) : m_strName(strName) {}
    bool Takes(const Tag& child, bool bNoCase) const {
        if (m_strName.empty()) {
            return false;
        }
        const CString strName = Guarded([&] { return child.handle()->GetName(); });
        return (bNoCase ? OrvelCompareNoCase(strName, m_strName.c_str())
                        : std::strcmp(strName, m_strName.c_str())) == 0;
    }

private:
    std::string m_strName;
};

}  // namespace detail

// A range over a tag's children, in document order: all of them (Children) or
// those of one name (NamedChildren). A range made from a named tag refers to
// it; one made from a temporary tag holds that tag.
template <class Filter>
class ChildRange {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Tag;
        using difference_type = std::ptrdiff_t;
        using pointer = const Tag*;
        using reference = const Tag&;

        iterator() noexcept = default;
        reference operator*() const noexcept { return m_current; }
        pointer operator->() const noexcept { return &m_current; }
        iterator& operator++() {
            Seek(m_nIndex + 1);
            return *this;
        }
        // An input iterator: the copy returned holds the tag it was on.
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const iterator& a, const iterator& b) noexcept {
            return a.m_nIndex == b.m_nIndex;
        }
        friend bool operator!=(const iterator& a, const iterator& b) noexcept {
            return a.m_nIndex != b.m_nIndex;
        }

    private:
        friend class ChildRange;
        iterator(const ChildRange* pRange, int nIndex) : m_pRange(pRange) {
            m_current.m_bNoCase = pRange->m_parent.NoCase();
            Seek(nIndex);
        }

        // On the first child at nIndex or after it that the range takes; at the
        // end (-1) when there is none. The child list is read by index, once.
        void Seek(int nIndex) {
            COrvelTag1* pParent = m_pRange->m_parent.Handle();
            for (;; ++nIndex) {
                if (m_current.m_pTag != nullptr) {
                    std::exchange(m_current.m_pTag, nullptr)->Release();
                }
                if (pParent == nullptr ||
                    !detail::Guarded([&] { return pParent->GetTag(nIndex, &m_current.m_pTag); })) {
                    m_nIndex = -1;
                    return;
                }
                if (m_pRange->m_filter.Takes(m_current, m_current.m_bNoCase)) {
                    m_nIndex = nIndex;
                    return;
                }
            }
        }

        const ChildRange* m_pRange = nullptr;
        int m_nIndex = -1;
        Tag m_current;
    };

    iterator begin() const { return iterator(this, 0); }
    iterator end() const noexcept { return iterator(); }
    // True when there is no child in the range.
    bool empty() const { return begin() == end(); }

    ChildRange(const ChildRange&) = default;
    ChildRange& operator=(const ChildRange&) = delete;

private:
    friend class Tag;
    ChildRange(const Tag& parent, Filter filter) : m_parent(parent), m_filter(std::move(filter)) {}
    ChildRange(Tag&& parent, Filter filter) : m_parent(std::move(parent)), m_filter(std::move(filter)) {}

    detail::RangeTag m_parent;
    Filter m_filter;
};

// A single-pass range: its iterators share the attribute they are on, so that
// a step reuses the same strings. A range made from a named tag refers to it;
// one made from a temporary tag holds it.
class Attrs {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Attr;
        using difference_type = std::ptrdiff_t;
        using pointer = const Attr*;
        using reference = const Attr&;

        iterator() noexcept = default;
        reference operator*() const noexcept { return m_pRange->m_current; }
        pointer operator->() const noexcept { return &m_pRange->m_current; }
        iterator& operator++() {
            m_nIndex = m_pRange->Seek(m_nIndex + 1);
            return *this;
        }
        // The attribute it was on, kept in a copy.
        struct Kept {
            Attr attr;
            const Attr& operator*() const noexcept { return attr; }
        };
        Kept operator++(int) {
            Kept kept{**this};
            ++*this;
            return kept;
        }
        friend bool operator==(const iterator& a, const iterator& b) noexcept {
            return a.m_nIndex == b.m_nIndex;
        }
        friend bool operator!=(const iterator& a, const iterator& b) noexcept {
            return a.m_nIndex != b.m_nIndex;
        }

    private:
        friend class Attrs;
        iterator(const Attrs* pRange, int nIndex) noexcept : m_pRange(pRange), m_nIndex(nIndex) {}

        const Attrs* m_pRange = nullptr;
        int m_nIndex = -1;
    };

    iterator begin() const {
        COrvelTag1* pTag = m_tag.Handle();
        m_nCount = pTag == nullptr ? 0 : detail::Guarded([&] { return pTag->GetAttrCount(); });
        return iterator(this, Seek(0));
    }
    iterator end() const noexcept { return iterator(); }
    bool empty() const { return begin() == end(); }

    Attrs(const Attrs&) = default;
    Attrs& operator=(const Attrs&) = delete;

private:
    friend class Tag;
    explicit Attrs(const Tag& tag) noexcept : m_tag(tag) {}
    explicit Attrs(Tag&& tag) noexcept : m_tag(std::move(tag)) {}

    // Reads attribute nIndex into m_current: nIndex, or -1 when there is none.
    int Seek(int nIndex) const {
        if (nIndex >= m_nCount || !detail::Guarded([&] {
                return m_tag.Handle()->GetAttr(nIndex, m_current.m_strName, m_current.m_strValue);
            })) {
            return -1;
        }
        return nIndex;
    }

    detail::RangeTag m_tag;
    mutable int m_nCount = 0;  // read when a walk begins
    mutable Attr m_current;
};

inline Attrs Tag::attrs() const& {
    return Attrs(*this);
}
inline Attrs Tag::attrs() && {
    return Attrs(std::move(*this));
}
inline Children Tag::children() const& {
    return Children(*this, detail::EveryChild());
}
inline Children Tag::children() && {
    return Children(std::move(*this), detail::EveryChild());
}
inline NamedChildren Tag::children(const std::string& strName) const& {
    return NamedChildren(*this, detail::ChildrenNamed(strName));
}
inline NamedChildren Tag::children(const std::string& strName) && {
    return NamedChildren(std::move(*this), detail::ChildrenNamed(strName));
}

// One tag document, created through the library's factory and initialized.
// Movable, not copyable; the destructor releases it (tags taken from it keep
// its tree alive). A moved-from document holds nothing: its loads and saves
// fail without a message, its root() is empty.
class Document {
public:
    // Throws std::bad_alloc when the document cannot be created or initialized.
    explicit Document(NameMatch nameMatch = NameMatch::exact, SpaceMode eSpaceMode = SpaceMode::trim)
        : m_bNoCase(nameMatch == NameMatch::no_case), m_eSpaceMode(eSpaceMode) {
        CVornBaseClass* pObject = nullptr;
        if (!detail::Guarded([&] { return OrvelCreateInstance(CID_DOCUMENT, &pObject); })) {
            throw std::bad_alloc();
        }
        m_pDocument = static_cast<COrvelDocument1*>(pObject);
        try {
            clear();
        } catch (...) {
            m_pDocument->Release();
            throw;
        }
    }
    Document(Document&& src) noexcept
        : m_pDocument(std::exchange(src.m_pDocument, nullptr)),
          m_bNoCase(src.m_bNoCase),
          m_eSpaceMode(src.m_eSpaceMode) {}
    Document& operator=(Document&& src) noexcept {
        Document(std::move(src)).swap(*this);
        return *this;
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document() {
        if (m_pDocument != nullptr) {
            m_pDocument->Release();
        }
    }
    void swap(Document& other) noexcept {
        std::swap(m_pDocument, other.m_pDocument);
        std::swap(m_bNoCase, other.m_bNoCase);
        std::swap(m_eSpaceMode, other.m_eSpaceMode);
    }

    // Reads markup, adding its top-level tags after those already in the tree;
    // tags read before a failure stay. A text that holds a zero byte is not
    // read: it fails with no code or message, at the zero byte.
    Result load_string(const std::string& strMarkup) {
        const std::size_t nZero = strMarkup.find('\0');
        if (nZero != std::string::npos && m_pDocument != nullptr) {
            return ZeroByteAt(strMarkup, nZero);
        }
        return Outcome([&] { return m_pDocument->ReadString(strMarkup.c_str()); });
    }
    // The same for a zero-terminated text, read where it stands.
    Result load_string(const char* pszMarkup) {
        return Outcome([&] { return m_pDocument->ReadString(pszMarkup); });
    }
    // Reads a file's markup the same way. An empty file fails with no message.
    Result load_file(const std::string& strPath) {
        if (m_pDocument == nullptr) {
            return Failed();
        }
        CVornErrorInfo before;
        const int bHadReport = m_pDocument->GetVornErrorInfo(before);
        Result result = Outcome([&] { return m_pDocument->ReadFile(strPath.c_str()); });
        if (!result && bHadReport && IsEmptyFile(strPath) && SameReport(before)) {
            return Failed();  // the report is the earlier one: an empty file is failed without one
        }
        return result;
    }
    // Writes the tree to a file, one tag a line, four spaces a level.
    Result save_file(const std::string& strPath, LineEnd eLineEnd = LineEnd::lf) const {
        return Outcome([&] {
            return m_pDocument->WriteFile(strPath.c_str(), ORVEL_CHARCODE_SJIS,
                                          static_cast<ORVEL_ENDOFLINE>(eLineEnd));
        });
    }
    // Appends the tree's markup, as one line, to strOut; nothing when the write fails.
    Result save_string(std::string& strOut) const {
        CString strMarkup;
        Result result = Outcome([&] { return m_pDocument->WriteString(strMarkup); });
        if (result) {
            strOut.append(strMarkup.GetString(), static_cast<std::size_t>(strMarkup.GetLength()));
        }
        return result;
    }
    // The tree's markup as one line; empty when the tree cannot be written
    // (a tag of kind none: save_string tells why).
    std::string to_string() const {
        std::string strOut;
        save_string(strOut);
        return strOut;
    }
    // The root tag: it stands for the document, its children are the top-level tags.
    Tag root() const {
        COrvelTag1* pRoot = nullptr;
        if (m_pDocument == nullptr || !detail::Guarded([&] { return m_pDocument->GetRootTag(&pRoot); })) {
            return Tag();
        }
        return Tag(pRoot, name_match());
    }
    // Starts an empty tree (tags taken earlier keep the old one). Throws
    // std::bad_alloc when the new tree cannot be made.
    void clear() {
        if (m_pDocument != nullptr && !detail::Guarded([&] {
                return m_pDocument->Initialize(m_bNoCase, static_cast<ORVEL_SPACEMODE>(m_eSpaceMode));
            })) {
            throw std::bad_alloc();
        }
    }

    // Threads that load_string and load_file may take for a large input: 1
    // (the default) reads on the caller's thread only, 0 takes one a core. The
    // tree, the result and every report are those of a one-thread read
    // (docs/parallel-read.md).
    void set_read_threads(int nThreads) {
        if (m_pDocument != nullptr && !detail::Guarded([&] {
                m_pDocument->SetReadThreads(nThreads);
                return 1;
            })) {
            throw std::bad_alloc();
        }
    }

    // The document, for the library's own operations; null when moved from.
    COrvelDocument1* handle() const noexcept { return m_pDocument; }
    NameMatch name_match() const noexcept { return m_bNoCase ? NameMatch::no_case : NameMatch::exact; }

private:
    static Result Failed() {
        Result result;
        result.m_bOk = false;
        return result;
    }

    static Result ZeroByteAt(const std::string& strMarkup, std::size_t nZero) {
        Result result = Failed();
        const std::size_t nLineStart =
            nZero == 0 ? 0 : strMarkup.rfind('\n', nZero - 1) + 1;  // npos + 1 is 0
        result.m_nOffset = static_cast<long long>(nZero);
        result.m_nLine =
            1 + static_cast<long long>(std::count(strMarkup.begin(), strMarkup.begin() + nZero, '\n'));
        result.m_nColumn = static_cast<long long>(nZero - nLineStart) + 1;
        return result;
    }

    // The result of one load or save: its report when it failed.
    template <class Operation>
    Result Outcome(const Operation& operation) const {
        if (m_pDocument == nullptr) {
            return Failed();
        }
        if (detail::Guarded(operation)) {
            return Result();
        }
        Result result = Failed();
        CVornErrorInfo info;
        if (m_pDocument->GetVornErrorInfo(info)) {
            detail::AssignStdString(result.m_strCode, info.strCode);
            detail::AssignStdString(result.m_strMessage, info.strMessage);
            result.m_bUtf8 = OrvelGetCodePage() == ORVEL_CP_UTF8;
            if (!m_pDocument->GetErrorPosition(result.m_nOffset, result.m_nLine, result.m_nColumn)) {
                result.m_nOffset = -1;
                result.m_nLine = 0;
                result.m_nColumn = 0;
            }
        }
        return result;
    }

    bool SameReport(const CVornErrorInfo& before) const {
        CVornErrorInfo after;
        m_pDocument->GetVornErrorInfo(after);
        return after.nLine == before.nLine && after.strSource == before.strSource &&
               after.strCode == before.strCode && after.strMessage == before.strMessage;
    }

    static bool IsEmptyFile(const std::string& strPath) {
        std::error_code error;
        return std::filesystem::is_regular_file(strPath, error) &&
               std::filesystem::file_size(strPath, error) == 0 && !error;
    }

    COrvelDocument1* m_pDocument = nullptr;
    bool m_bNoCase = false;
    SpaceMode m_eSpaceMode = SpaceMode::trim;
};

}  // namespace orvel

// An attribute binds as its name and its value: const auto& [name, value] = attr.
namespace std {
template <>
struct tuple_size<orvel::Attr> : integral_constant<size_t, 2> {};
template <size_t I>
struct tuple_element<I, orvel::Attr> {
    using type = string_view;
};
}  // namespace std
