// SPDX-License-Identifier: MIT
// A modern C++ face over the library's handles: documents and tags as values
// that own their references, ranges for range-for, std::string_view in,
// views and std::string out, typed values, load and save results as values.
// Header only; it adds nothing to what the library does and the handles stay
// reachable (handle()) for what it leaves out.
//
//   orvel::Document doc;
//   if (orvel::Result r = doc.load_file("catalog.xml"); !r) {
//       std::cerr << r.line() << ':' << r.column() << ": " << r.code() << ' ' << r.message_en() << '\n';
//   }
//   for (const orvel::Tag& book : doc.root().child("catalog").children("book")) {
//       std::cout << book.attr("id") << ": " << book.child("title").value_view() << '\n';
//       int nPages = book.attr_as<int>("pages", 0);
//       for (const auto& [name, value] : book.attrs()) { ... }  // std::string_view each
//   }
//
// Views (name_view(), value_view(), attr_view() and the pairs of attrs()) are
// the tree's own texts, not copies. They stay valid until that text of that tag
// is set again, the tag is removed or its document is cleared or loaded again;
// in every case while a Tag of the tree lives (a tree lives as long as its
// document holds it or a Tag refers to it). A removed tag keeps its texts.
//
// Exhausted memory is raised as std::bad_alloc (the library's CMemoryException
// is deleted on the way); nothing else is thrown. A Tag is a handle: const
// refers to the handle, not to the tag it names, so a const Tag edits its tag.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iosfwd>
#include <new>
#include <string>  // also the iterator tags, which every standard library declares with it
#include <string_view>
#include <type_traits>
#include <utility>

#include "OrvelReadRecord.h"
#include "OrvelTagDocument.h"
#include "OrvelTextNumbers.h"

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

inline std::string_view View(const stOrvelText& text) noexcept {
    return std::string_view(text.pText, text.nLength);
}

// A Shift_JIS text as UTF-8 (OrvelSjisToUtf8).
inline std::string SjisToUtf8(std::string_view strSjis) {
    std::string strOut(strSjis.size() * 3, '\0');
    strOut.resize(OrvelSjisToUtf8(strSjis.data(), static_cast<unsigned long>(strSjis.size()), &strOut[0]));
    return strOut;
}

// Typed values: the text of a value of T, and T from a text.
template <class T>
using IfNumber = std::enable_if_t<std::is_arithmetic<T>::value && !std::is_same<T, char>::value, int>;

template <class T>
std::string NumberText(T value) {
    char szText[ORVEL_NUMBER_TEXT_SIZE];
    int nLength;
    if constexpr (std::is_same<T, bool>::value) {
        return value ? "true" : "false";
    } else if constexpr (std::is_floating_point<T>::value) {
        nLength = OrvelFormatDouble(static_cast<double>(value), szText);
    } else if constexpr (std::is_signed<T>::value) {
        nLength = OrvelFormatInteger(static_cast<long long>(value), szText);
    } else {
        nLength = OrvelFormatUnsigned(static_cast<unsigned long long>(value), szText);
    }
    return std::string(szText, static_cast<std::size_t>(nLength));
}

// True with value set when the whole text is a T: a whole number in T's range,
// a number for floating T, "true", "false", "1" or "0" for bool.
template <class T>
bool ParseNumber(std::string_view strText, T& value) {
    if constexpr (std::is_same<T, bool>::value) {
        if (strText == "true" || strText == "1" || strText == "false" || strText == "0") {
            value = strText == "true" || strText == "1";
            return true;
        }
        return false;
    } else if constexpr (std::is_floating_point<T>::value) {
        double dValue = 0;
        if (!OrvelParseDouble(strText.data(), strText.size(), &dValue)) {
            return false;
        }
        value = static_cast<T>(dValue);
        return true;
    } else if constexpr (std::is_signed<T>::value) {
        long long nValue = 0;
        if (!OrvelParseInteger(strText.data(), strText.size(), &nValue) ||
            static_cast<long long>(static_cast<T>(nValue)) != nValue) {
            return false;
        }
        value = static_cast<T>(nValue);
        return true;
    } else {
        unsigned long long nValue = 0;
        if (!OrvelParseUnsigned(strText.data(), strText.size(), &nValue) ||
            static_cast<unsigned long long>(static_cast<T>(nValue)) != nValue) {
            return false;
        }
        value = static_cast<T>(nValue);
        return true;
    }
}

// Whether the handle is held by nobody else, told by the count AddRef gives
// (two virtual calls, which cost less than one call more into the library).
inline bool IsUnshared(COrvelTag1* pTag) {
    const bool bUnshared = pTag->AddRef() == 2;
    pTag->Release();
    return bUnshared;
}

}  // namespace detail

// The outcome of a load or a save: true on success; after a failure, the
// library's report, and for a markup error where it was found.
class Result {
public:
    Result() = default;  // a success

    explicit operator bool() const noexcept { return m_bOk; }
    // "ECT010" to "ECT260"; empty on success and for reports without a code.
    const std::string& code() const noexcept { return m_strCode; }
    // The library's message bytes: UTF-8 under code page 65001, else Shift_JIS.
    // Empty on success and for a failure the library does not report (an
    // empty file, a stream that cannot be read).
    const std::string& message() const noexcept { return m_strMessage; }
    // The message as UTF-8. In a name quoted from a Shift_JIS document, a
    // character the library's own texts do not use becomes U+FFFD.
    std::string message_utf8() const { return m_bUtf8 ? m_strMessage : detail::SjisToUtf8(m_strMessage); }
    // The message in English, with what it quotes of the document (as UTF-8);
    // a text the library does not know (an exception's) as message_utf8().
    std::string message_en() const {
        stOrvelReportWords words;
        if (m_strMessage.empty() || !OrvelFindReportWords(m_strCode.empty() ? nullptr : m_strCode.c_str(),
                                                          m_strMessage.c_str(), &words)) {
            return message_utf8();
        }
        std::string strQuoted = m_strMessage.substr(static_cast<std::size_t>(words.nQuoted));
        return std::string(words.pszEnglish) + words.pszLabelEnglish +
               (m_bUtf8 ? strQuoted : detail::SjisToUtf8(strQuoted));
    }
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

// One attribute of a tag, as attrs() gives it: views of its name and value in
// the tree (see the top of this header for how long they stay valid).
//   for (const auto& [name, value] : tag.attrs()) ...  // each a std::string_view
class Attr {
public:
    std::string_view name() const noexcept { return m_name; }
    std::string_view value() const noexcept { return m_value; }
    // name() and value(), for structured bindings.
    template <std::size_t I>
    std::string_view get() const noexcept {
        static_assert(I < 2, "an attribute has a name and a value");
        return I == 0 ? name() : value();
    }

private:
    friend class Attrs;
    std::string_view m_name;
    std::string_view m_value;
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

namespace orvel {

// A range over a tag's attributes, in their order.
class Attrs;
// A range over a tag's children (all, or those of one name), in document order.
template <class Filter>
class ChildRange;
class Document;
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

    Kind kind() const { return m_pTag == nullptr ? Kind::element : static_cast<Kind>(m_pTag->GetKind()); }
    // The name; a comment's text. Empty when there is none.
    std::string name() const { return std::string(name_view()); }
    std::string_view name_view() const {
        return m_pTag == nullptr ? std::string_view() : detail::View(m_pTag->GetNameText());
    }
    // The value; empty when there is none.
    std::string value() const { return std::string(value_view()); }
    std::string_view value_view() const {
        return m_pTag == nullptr ? std::string_view() : detail::View(m_pTag->GetValueText());
    }
    // The value as a T (int, long long, unsigned, double, bool, ...); fallback
    // when it is not one whole T (see attr_as).
    template <class T>
    T value_as(T fallback = T()) const {
        T value = fallback;
        return detail::ParseNumber(value_view(), value) ? value : fallback;
    }

    // The value of the attribute of that name; empty when there is none.
    std::string attr(std::string_view name) const { return std::string(attr_view(name)); }
    std::string_view attr_view(std::string_view name) const {
        stOrvelText value{"", 0};
        if (m_pTag != nullptr) {
            const std::string strName(name);
            detail::Guarded([&] { return m_pTag->GetAttrText(strName.c_str(), value); });
        }
        return detail::View(value);
    }
    // The attribute's value as a T; fallback when there is no such attribute
    // or its text is not one whole T: for whole types a decimal number in T's
    // range ("-" allowed for signed ones, no "+", no white space), for floating
    // types a number as std::from_chars reads it ("1.5", "1e3", "inf", "nan"),
    // for bool "true", "false", "1" or "0".
    template <class T>
    T attr_as(std::string_view name, T fallback = T()) const {
        T value = fallback;
        return has_attr(name) && detail::ParseNumber(attr_view(name), value) ? value : fallback;
    }
    bool has_attr(std::string_view name) const {
        if (m_pTag == nullptr) {
            return false;
        }
        const std::string strName(name);
        return detail::Guarded([&] { return m_pTag->IsAttrExist(strName.c_str()); }) != 0;
    }
    // The attributes: for (const auto& [name, value] : tag.attrs()) ... A range
    // made from a named tag refers to it (keep the tag while the range is used);
    // one made from a temporary tag holds that tag. The same for children().
    Attrs attrs() const&;
    Attrs attrs() &&;
    // The children: for (const orvel::Tag& child : tag.children()) ... Taking
    // the child a loop is on out of the tree ends the loop: take its
    // next_sibling() first to go on.
    Children children() const&;
    Children children() &&;
    // The children of that name (compared as the document compares names).
    NamedChildren children(std::string_view name) const&;
    NamedChildren children(std::string_view name) &&;
    // The nIndex-th child of that name; empty when there is none.
    Tag child(std::string_view name, int nIndex = 0) const {
        const std::string strName(name);
        return Fetch([&](COrvelTag1** pp) { return m_pTag->GetTag(strName.c_str(), nIndex, pp); });
    }
    int child_count() const {
        return m_pTag == nullptr ? 0 : detail::Guarded([&] { return m_pTag->GetTagCount(nullptr); });
    }

    // The tags around this one; empty at the ends, for the root's parent and
    // for a tag taken out of the tree.
    Tag parent() const { return Relative(ORVEL_RELATIVE_PARENT); }
    Tag first_child() const { return Relative(ORVEL_RELATIVE_FIRST_CHILD); }
    Tag last_child() const { return Relative(ORVEL_RELATIVE_LAST_CHILD); }
    Tag next_sibling() const { return Relative(ORVEL_RELATIVE_NEXT_SIBLING); }
    Tag previous_sibling() const { return Relative(ORVEL_RELATIVE_PREVIOUS_SIBLING); }

    // Adds a child and returns it: last, first, or before or after ref (a child
    // of this tag). Empty, with nothing added, on an empty tag, when ref is not
    // a child of this tag, or for a name the reader could not read back
    // (OrvelIsReadableName: an element's name empty or with white space, "<",
    // ">", ...).
    Tag append(std::string_view name, std::string_view value = std::string_view(),
               Kind eKind = Kind::element) const {
        return Insert(child_count(), name, value, eKind);
    }
    Tag prepend(std::string_view name, std::string_view value = std::string_view(),
                Kind eKind = Kind::element) const {
        return Insert(0, name, value, eKind);
    }
    Tag insert_before(const Tag& ref, std::string_view name, std::string_view value = std::string_view(),
                      Kind eKind = Kind::element) const {
        return Insert(PlaceOf(ref), name, value, eKind);
    }
    Tag insert_after(const Tag& ref, std::string_view name, std::string_view value = std::string_view(),
                     Kind eKind = Kind::element) const {
        const int nPlace = PlaceOf(ref);
        return Insert(nPlace < 0 ? -1 : nPlace + 1, name, value, eKind);
    }
    // Adds a deep copy of src (kind, name, value, attributes and everything
    // below it; from any tree, this one included) as the last child, and
    // returns it; empty when this tag or src is empty.
    Tag append_copy(const Tag& src) const;
    // Takes child out of the tree: true; false when it is not a child of this
    // tag. The removed tag and everything below it stay readable through tags
    // that refer to them, as they were; they are no longer in the tree.
    bool remove_child(const Tag& child) const {
        return m_pTag != nullptr && child.m_pTag != nullptr &&
               detail::Guarded([&] { return m_pTag->RemoveTag(*child.m_pTag); }) != 0;
    }
    // Takes the attribute of that name out: true; false when there is none.
    bool remove_attr(std::string_view name) const {
        if (m_pTag == nullptr) {
            return false;
        }
        const std::string strName(name);
        return detail::Guarded([&] { return m_pTag->RemoveAttr(strName.c_str()); }) != 0;
    }

    // Replaces the value of the attribute of that name, or adds the attribute.
    // A text is kept up to its first zero byte.
    void set_attr(std::string_view name, std::string_view value) const {
        const std::string strName(name);
        const std::string strValue(value);
        Edit([&] { m_pTag->SetAttr(strName.c_str(), strValue.c_str()); });
    }
    // The shortest text that reads back as the same value: "8080", "-1",
    // "0.1", "1e+100", "true".
    template <class T, detail::IfNumber<T> = 0>
    void set_attr(std::string_view name, T value) const {
        set_attr(name, std::string_view(detail::NumberText(value)));
    }
    // An empty text sets no value.
    void set_value(std::string_view value) const {
        const std::string strValue(value);
        Edit([&] { m_pTag->SetValue(strValue.c_str()); });
    }
    template <class T, detail::IfNumber<T> = 0>
    void set_value(T value) const {
        set_value(std::string_view(detail::NumberText(value)));
    }
    // Renames the tag: true; false, with the name kept, on an empty tag and for
    // a name the reader could not read back as this tag's (see append).
    bool set_name(std::string_view name) const {
        if (m_pTag == nullptr || !IsReadable(name, kind())) {
            return false;
        }
        const std::string strName(name);
        Edit([&] { m_pTag->SetName(strName.c_str()); });
        return true;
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
    static bool IsReadable(std::string_view name, Kind eKind) {
        return OrvelIsReadableName(name.data(), name.size(), static_cast<ORVEL_TAGMODE>(eKind)) != 0;
    }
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
    Tag Relative(ORVEL_RELATIVE eRelative) const {
        return Fetch([&](COrvelTag1** pp) { return m_pTag->GetRelative(eRelative, pp); });
    }
    int PlaceOf(const Tag& ref) const {
        return m_pTag != nullptr && ref.m_pTag != nullptr && m_pTag->IsParentOf(*ref.m_pTag)
                   ? ref.m_pTag->GetPlace()
                   : -1;
    }
    Tag Insert(int nPlace, std::string_view name, std::string_view value, Kind eKind) const {
        if (nPlace < 0 || !IsReadable(name, eKind)) {
            return Tag();
        }
        return InsertAnyName(nPlace, name, value, eKind);
    }
    Tag InsertAnyName(int nPlace, std::string_view name, std::string_view value, Kind eKind) const {
        const std::string strName(name);
        const std::string strValue(value);
        return Fetch([&](COrvelTag1** pp) {
            return m_pTag->InsertTag(nPlace, strName.c_str(), strValue.c_str(),
                                     static_cast<ORVEL_TAGMODE>(eKind), pp);
        });
    }
    // append_copy into a tree other than src's.
    Tag AppendCopyFromOtherTree(const Tag& src) const;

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
    int Count(COrvelTag1* pParent) const { return pParent->GetTagCount(nullptr); }
};

// Those whose name matches as the tree compares names (an empty name matches none).
class ChildrenNamed {
public:
    explicit ChildrenNamed(std::string_view name) : m_strName(name) {}
    bool Takes(const Tag& child, bool bNoCase) const {
        const std::string_view name = child.name_view();
        if (m_strName.empty()) {
            return false;
        }
        return bNoCase ? OrvelCompareNoCase(name.data(), m_strName.c_str()) == 0 : name == m_strName;
    }
    int Count(COrvelTag1* pParent) const {
        return m_strName.empty() ? 0 : pParent->GetTagCount(m_strName.c_str());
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
            Step();
            Seek();
            return *this;
        }
        // An input iterator: the copy returned holds the tag it was on.
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const iterator& a, const iterator& b) noexcept {
            return a.m_nStep == b.m_nStep;
        }
        friend bool operator!=(const iterator& a, const iterator& b) noexcept {
            return a.m_nStep != b.m_nStep;
        }

    private:
        friend class ChildRange;
        explicit iterator(const ChildRange* pRange) : m_pRange(pRange), m_nStep(0) {
            m_current.m_bNoCase = pRange->m_parent.NoCase();
            COrvelTag1* pParent = pRange->m_parent.Handle();
            if (pParent == nullptr || !detail::Guarded([&] {
                    return pParent->GetRelative(ORVEL_RELATIVE_FIRST_CHILD, &m_current.m_pTag);
                })) {
                m_nStep = -1;
                return;
            }
            Seek();
        }

        // To the next sibling: the handle itself moves when nobody else holds
        // it, so that a walk makes no handle per child.
        void Step() {
            COrvelTag1* pTag = m_current.m_pTag;
            ++m_nStep;
            if (detail::IsUnshared(pTag)) {
                if (pTag->MoveToSibling(1)) {
                    return;
                }
            } else {
                COrvelTag1* pNext = nullptr;
                if (detail::Guarded([&] { return pTag->GetRelative(ORVEL_RELATIVE_NEXT_SIBLING, &pNext); })) {
                    m_current.m_pTag = pNext;
                    pTag->Release();
                    return;
                }
            }
            std::exchange(m_current.m_pTag, nullptr)->Release();
            m_nStep = -1;
        }
        // On the first child from the current one on that the range takes.
        void Seek() {
            while (m_nStep >= 0 && !m_pRange->m_filter.Takes(m_current, m_current.m_bNoCase)) {
                Step();
            }
        }

        const ChildRange* m_pRange = nullptr;
        std::ptrdiff_t m_nStep = -1;  // children passed; -1 at the end
        Tag m_current;
    };

    iterator begin() const { return iterator(this); }
    iterator end() const noexcept { return iterator(); }
    // True when there is no child in the range.
    bool empty() const { return begin() == end(); }
    // The number of children in the range.
    std::size_t size() const {
        COrvelTag1* pParent = m_parent.Handle();
        return pParent == nullptr
                   ? 0
                   : static_cast<std::size_t>(detail::Guarded([&] { return m_filter.Count(pParent); }));
    }

    ChildRange(const ChildRange&) = default;
    ChildRange& operator=(const ChildRange&) = delete;

private:
    friend class Tag;
    ChildRange(const Tag& parent, Filter filter) : m_parent(parent), m_filter(std::move(filter)) {}
    ChildRange(Tag&& parent, Filter filter) : m_parent(std::move(parent)), m_filter(std::move(filter)) {}

    detail::RangeTag m_parent;
    Filter m_filter;
};

// A range over a tag's attributes, whose pairs are views of the tree's texts:
// they stay valid after the walk (see the top of this header). A range made
// from a named tag refers to it; one made from a temporary tag holds it.
class Attrs {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Attr;
        using difference_type = std::ptrdiff_t;
        using pointer = const Attr*;
        using reference = const Attr&;

        iterator() noexcept = default;
        reference operator*() const noexcept { return m_current; }
        pointer operator->() const noexcept { return &m_current; }
        iterator& operator++() {
            if (m_nIndex + 1 < m_nCount) {
                Seek(m_nIndex + 1);
            } else {
                m_nIndex = -1;  // the last one, by the count read with it
            }
            return *this;
        }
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
        friend class Attrs;
        iterator(COrvelTag1* pTag, int nIndex) : m_pTag(pTag) { Seek(nIndex); }

        // On attribute nIndex; at the end (-1) when there is none.
        void Seek(int nIndex) {
            stOrvelText name;
            stOrvelText value;
            m_nCount = m_pTag == nullptr ? 0 : m_pTag->GetAttrTexts(nIndex, name, value);
            if (m_nCount == 0) {
                m_nIndex = -1;
                return;
            }
            m_nIndex = nIndex;
            m_current.m_name = detail::View(name);
            m_current.m_value = detail::View(value);
        }

        COrvelTag1* m_pTag = nullptr;
        int m_nIndex = -1;
        int m_nCount = 0;  // the tag's attributes, as counted when m_current was read
        Attr m_current;
    };

    iterator begin() const { return iterator(m_tag.Handle(), 0); }
    iterator end() const noexcept { return iterator(); }
    bool empty() const { return begin() == end(); }
    std::size_t size() const {
        COrvelTag1* pTag = m_tag.Handle();
        return pTag == nullptr ? 0 : static_cast<std::size_t>(pTag->GetAttrCount());
    }

    Attrs(const Attrs&) = default;
    Attrs& operator=(const Attrs&) = delete;

private:
    friend class Tag;
    explicit Attrs(const Tag& tag) noexcept : m_tag(tag) {}
    explicit Attrs(Tag&& tag) noexcept : m_tag(std::move(tag)) {}

    detail::RangeTag m_tag;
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
inline NamedChildren Tag::children(std::string_view name) const& {
    return NamedChildren(*this, detail::ChildrenNamed(name));
}
inline NamedChildren Tag::children(std::string_view name) && {
    return NamedChildren(std::move(*this), detail::ChildrenNamed(name));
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

    // Every load replaces the tree with the one read. After a failure the
    // document holds an empty tree, and the Result says why. Tags taken
    // before keep the old tree.
    //
    // The markup: exactly these bytes. A zero byte among them fails the load as
    // it fails a file's, ECT250 at it.
    Result load_string(std::string_view markup) {
        return Replacing([&] { return append_string(markup); });
    }
    // The same for a std::string (read where it stands) and a zero-terminated text.
    Result load_string(const std::string& strMarkup) {
        return Replacing([&] { return append_string(strMarkup); });
    }
    Result load_string(const char* pszMarkup) {
        return Replacing([&] { return append_string(pszMarkup); });
    }
    // A file's markup. An empty file fails with no message.
    Result load_file(const std::string& strPath) {
        return Replacing([&] { return ReadFile(strPath); });
    }
    // Everything the stream gives, as load_string reads it. A stream that
    // fails before its end fails the load with no message.
    template <class IStream, std::enable_if_t<std::is_base_of<std::istream, IStream>::value, int> = 0>
    Result load(IStream& in) {
        std::string strMarkup;
        char aChunk[65536];
        while (in.read(aChunk, sizeof(aChunk)) || in.gcount() > 0) {
            strMarkup.append(aChunk, static_cast<std::size_t>(in.gcount()));
            if (!in) {
                break;
            }
        }
        if (in.bad()) {
            clear();
            return Failed();
        }
        return load_string(std::string_view(strMarkup));
    }

    // The appending read of the library: adds the markup's top-level tags after
    // those already in the tree; tags read before a failure stay.
    Result append_string(std::string_view markup) {
        return Outcome([&] { return m_pDocument->ReadBytes(markup.data(), markup.size()); });
    }
    Result append_string(const std::string& strMarkup) {
        if (std::memchr(strMarkup.data(), 0, strMarkup.size()) != nullptr) {
            return append_string(std::string_view(strMarkup));
        }
        return Outcome([&] { return m_pDocument->ReadString(strMarkup.c_str()); });
    }
    Result append_string(const char* pszMarkup) {
        return Outcome([&] { return m_pDocument->ReadString(pszMarkup); });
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
    // Writes the tree's markup, as one line, to the stream; nothing when the
    // write fails (see the Result).
    template <class OStream, std::enable_if_t<std::is_base_of<std::ostream, OStream>::value, int> = 0>
    Result save(OStream& out) const {
        std::string strMarkup;
        Result result = save_string(strMarkup);
        if (result) {
            // width() gives the stream's std::streamsize, which <iosfwd> does not declare everywhere.
            out.write(strMarkup.data(), static_cast<decltype(out.width())>(strMarkup.size()));
        }
        return result;
    }
    // Writes the tree to the stream as save_file writes a file: one tag a line,
    // four spaces a level, each line ended by eLineEnd. The lines already
    // written stay when the write fails; a stream that fails ends the write
    // with no message.
    template <class OStream, std::enable_if_t<std::is_base_of<std::ostream, OStream>::value, int> = 0>
    Result save(OStream& out, LineEnd eLineEnd) const {
        auto putLine = [](void* pOut, const char* pLine, std::size_t nLength) -> int {
            OStream& stream = *static_cast<OStream*>(pOut);
            stream.write(pLine, static_cast<decltype(stream.width())>(nLength));
            return stream.good() ? 1 : 0;
        };
        return Outcome(
            [&] { return m_pDocument->WriteLines(static_cast<ORVEL_ENDOFLINE>(eLineEnd), putLine, &out); });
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

    // A load into an empty tree, which stays empty when the load fails.
    template <class Load>
    Result Replacing(const Load& load) {
        clear();
        Result result = load();
        if (!result) {
            clear();
        }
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
            result.m_strCode.assign(info.strCode.GetString(),
                                    static_cast<std::size_t>(info.strCode.GetLength()));
            result.m_strMessage.assign(info.strMessage.GetString(),
                                       static_cast<std::size_t>(info.strMessage.GetLength()));
            result.m_bUtf8 = OrvelGetCodePage() == ORVEL_CP_UTF8;
            if (!m_pDocument->GetErrorPosition(result.m_nOffset, result.m_nLine, result.m_nColumn)) {
                result.m_nOffset = -1;
                result.m_nLine = 0;
                result.m_nColumn = 0;
            }
        }
        return result;
    }

    Result ReadFile(const std::string& strPath) {
        if (m_pDocument == nullptr) {
            return Failed();
        }
        CVornErrorInfo before;
        const int bHadReport = m_pDocument->GetVornErrorInfo(before);
        Result result = Outcome([&] { return m_pDocument->ReadFile(strPath.c_str()); });
        if (!result && bHadReport && SameReport(before) && IsEmptyFile(strPath)) {
            return Failed();  // the report is the earlier one: an empty file is failed without one
        }
        return result;
    }

    bool SameReport(const CVornErrorInfo& before) const {
        CVornErrorInfo after;
        m_pDocument->GetVornErrorInfo(after);
        return after.nLine == before.nLine && after.strSource == before.strSource &&
               after.strCode == before.strCode && after.strMessage == before.strMessage;
    }

    // Whether the file opens and holds no byte.
    static bool IsEmptyFile(const std::string& strPath) {
        std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
        if (pFile == nullptr) {
            return false;
        }
        const bool bEmpty = std::fgetc(pFile) == EOF;
        std::fclose(pFile);
        return bEmpty;
    }

    COrvelDocument1* m_pDocument = nullptr;
    bool m_bNoCase = false;
    SpaceMode m_eSpaceMode = SpaceMode::trim;
};

// Reads a file's markup as load_file does, or markup as load_string does, and
// keeps no tree: the same Result (its report and position) with the memory of
// the elements open at a time, not of the document.
inline Result check_file(const std::string& strPath) {
    Document doc;
    OrvelReadWithoutTree(doc.handle(), 1);
    return doc.load_file(strPath);
}
inline Result check_string(std::string_view markup) {
    Document doc;
    OrvelReadWithoutTree(doc.handle(), 1);
    return doc.load_string(markup);
}

// std::cout << doc: the tree's markup as one line (see Document::save).
template <class OStream, std::enable_if_t<std::is_base_of<std::ostream, OStream>::value, int> = 0>
OStream& operator<<(OStream& out, const Document& doc) {
    doc.save(out);
    return out;
}

inline Tag Tag::append_copy(const Tag& src) const {
    if (m_pTag == nullptr || src.m_pTag == nullptr) {
        return Tag();
    }
    // Copied first into a tree of its own, so that a copy into src itself, or
    // below it, never walks what it adds.
    Document staging(name_match());
    const Tag copy = staging.root().AppendCopyFromOtherTree(src);
    return AppendCopyFromOtherTree(copy);
}

inline Tag Tag::AppendCopyFromOtherTree(const Tag& src) const {
    auto copyOne = [](const Tag& parent, const Tag& from) {
        const Tag to =
            parent.InsertAnyName(parent.child_count(), from.name_view(), from.value_view(), from.kind());
        for (const auto& [name, value] : from.attrs()) {
            to.set_attr(name, value);
        }
        return to;
    };
    // Depth first, without recursion: trees may be deeper than the stack.
    const Tag top = copyOne(*this, src);
    Tag from = src.first_child();
    Tag to = top;  // the copy of from's parent
    for (int nDepth = 1; from && nDepth > 0;) {
        const Tag copied = copyOne(to, from);
        if (Tag child = from.first_child()) {
            from = std::move(child);
            to = copied;
            ++nDepth;
            continue;
        }
        for (;;) {
            if (Tag next = from.next_sibling()) {
                from = std::move(next);
                break;
            }
            if (--nDepth == 0) {
                break;
            }
            from = from.parent();
            to = to.parent();
        }
    }
    return top;
}

}  // namespace orvel
