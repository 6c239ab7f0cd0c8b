// SPDX-License-Identifier: MIT
// A modern C++ face over the library's handles: documents and tags as values
// that own their references, ranges for range-for, std::string_view in,
// views and std::string out, typed values, load and save results as values.
// It adds nothing to what the library does and the handles stay reachable
// (handle()) for what it leaves out. Only a walk's steps (the ranges, the
// views, the handles' copies) are inline here; the other members are compiled
// into the library once, not into every file of a host.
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
#include <iosfwd>
#include <new>
#include <string>  // also the iterator tags, which every standard library declares with it
#include <string_view>
#include <type_traits>
#include <utility>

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
ORVEL_API std::string SjisToUtf8(std::string_view strSjis);

// Typed values of T are read and written as the widest type of its kind.
template <class T>
using IfNumber = std::enable_if_t<std::is_arithmetic<T>::value && !std::is_same<T, char>::value, int>;
template <class T>
using Widest = std::conditional_t<
    std::is_same<T, bool>::value, bool,
    std::conditional_t<std::is_floating_point<T>::value, double,
                       std::conditional_t<std::is_signed<T>::value, long long, unsigned long long>>>;

// True with value set when the whole text is one: a whole number for the whole
// types, a number for double, "true", "false", "1" or "0" for bool.
ORVEL_API bool ParseNumber(std::string_view strText, long long& value);
ORVEL_API bool ParseNumber(std::string_view strText, unsigned long long& value);
ORVEL_API bool ParseNumber(std::string_view strText, double& value);
ORVEL_API bool ParseNumber(std::string_view strText, bool& value);

// True with value set when the whole text is a T: ParseNumber's value within T's range.
template <class T>
bool ParseAs(std::string_view strText, T& value) {
    Widest<T> widest{};
    if (!ParseNumber(strText, widest)) {
        return false;
    }
    if constexpr (!std::is_floating_point<T>::value) {
        if (static_cast<Widest<T>>(static_cast<T>(widest)) != widest) {
            return false;
        }
    }
    value = static_cast<T>(widest);
    return true;
}

// The shortest text that reads back as the same value: "8080", "-1", "0.1", "1e+100", "true".
class ORVEL_API NumberText {
public:
    explicit NumberText(long long nValue) noexcept;
    explicit NumberText(unsigned long long nValue) noexcept;
    explicit NumberText(double dValue) noexcept;
    explicit NumberText(bool bValue) noexcept;
    std::string_view View() const noexcept { return std::string_view(m_szText, m_nLength); }

private:
    char m_szText[ORVEL_NUMBER_TEXT_SIZE];
    std::size_t m_nLength;
};

// The tag at eRelative from pTag as a handle of its own; null when there is none.
ORVEL_API COrvelTag1* Related(COrvelTag1* pTag, ORVEL_RELATIVE eRelative);

// Whether the handle is held by nobody else, told by the count AddRef gives
// (two virtual calls, which cost less than one call more into the library).
inline bool IsUnshared(COrvelTag1* pTag) {
    const bool bUnshared = pTag->AddRef() == 2;
    pTag->Release();
    return bUnshared;
}

// The library's side of Document's and Result's members.
class DocumentCalls;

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
    ORVEL_API std::string message_utf8() const;
    // The message in English, with what it quotes of the document (as UTF-8);
    // a text the library does not know (an exception's) as message_utf8().
    ORVEL_API std::string message_en() const;
    // For a markup error: the 0-based byte offset in the input, the 1-based
    // line and the 1-based byte column. Otherwise -1, 0 and 0.
    long long offset() const noexcept { return m_nOffset; }
    long long line() const noexcept { return m_nLine; }
    long long column() const noexcept { return m_nColumn; }

private:
    friend class detail::DocumentCalls;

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
    ORVEL_API std::string name() const;
    std::string_view name_view() const {
        return m_pTag == nullptr ? std::string_view() : detail::View(m_pTag->GetNameText());
    }
    // The value; empty when there is none.
    ORVEL_API std::string value() const;
    std::string_view value_view() const {
        return m_pTag == nullptr ? std::string_view() : detail::View(m_pTag->GetValueText());
    }
    // The value as a T (int, long long, unsigned, double, bool, ...); fallback
    // when it is not one whole T (see attr_as).
    template <class T>
    T value_as(T fallback = T()) const {
        T value = fallback;
        return detail::ParseAs(value_view(), value) ? value : fallback;
    }

    // The value of the attribute of that name; empty when there is none.
    ORVEL_API std::string attr(std::string_view name) const;
    ORVEL_API std::string_view attr_view(std::string_view name) const;
    // The attribute's value as a T; fallback when there is no such attribute
    // or its text is not one whole T: for whole types a decimal number in T's
    // range ("-" allowed for signed ones, no "+", no white space), for floating
    // types a number as std::from_chars reads it ("1.5", "1e3", "inf", "nan"),
    // for bool "true", "false", "1" or "0".
    template <class T>
    T attr_as(std::string_view name, T fallback = T()) const {
        T value = fallback;
        return has_attr(name) && detail::ParseAs(attr_view(name), value) ? value : fallback;
    }
    ORVEL_API bool has_attr(std::string_view name) const;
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
    ORVEL_API Tag child(std::string_view name, int nIndex = 0) const;
    ORVEL_API int child_count() const;

    // The tags around this one; empty at the ends, for the root's parent and
    // for a tag taken out of the tree.
    ORVEL_API Tag parent() const;
    ORVEL_API Tag first_child() const;
    ORVEL_API Tag last_child() const;
    ORVEL_API Tag next_sibling() const;
    ORVEL_API Tag previous_sibling() const;

    // Adds a child and returns it: last, first, or before or after ref (a child
    // of this tag). Empty, with nothing added, on an empty tag, when ref is not
    // a child of this tag, or for a name the reader could not read back
    // (OrvelIsReadableName: an element's name empty or with white space, "<",
    // ">", ...).
    ORVEL_API Tag append(std::string_view name, std::string_view value = std::string_view(),
                         Kind eKind = Kind::element) const;
    ORVEL_API Tag prepend(std::string_view name, std::string_view value = std::string_view(),
                          Kind eKind = Kind::element) const;
    ORVEL_API Tag insert_before(const Tag& ref, std::string_view name,
                                std::string_view value = std::string_view(),
                                Kind eKind = Kind::element) const;
    ORVEL_API Tag insert_after(const Tag& ref, std::string_view name,
                               std::string_view value = std::string_view(), Kind eKind = Kind::element) const;
    // Adds a deep copy of src (kind, name, value, attributes and everything
    // below it; from any tree, this one included) as the last child, and
    // returns it; empty when this tag or src is empty.
    ORVEL_API Tag append_copy(const Tag& src) const;
    // Takes child out of the tree: true; false when it is not a child of this
    // tag. The removed tag and everything below it stay readable through tags
    // that refer to them, as they were; they are no longer in the tree.
    ORVEL_API bool remove_child(const Tag& child) const;
    // Takes the attribute of that name out: true; false when there is none.
    ORVEL_API bool remove_attr(std::string_view name) const;

    // Replaces the value of the attribute of that name, or adds the attribute.
    // A text is kept up to its first zero byte.
    ORVEL_API void set_attr(std::string_view name, std::string_view value) const;
    // The shortest text that reads back as the same value: "8080", "-1",
    // "0.1", "1e+100", "true".
    template <class T, detail::IfNumber<T> = 0>
    void set_attr(std::string_view name, T value) const {
        set_attr(name, detail::NumberText(static_cast<detail::Widest<T>>(value)).View());
    }
    // An empty text sets no value.
    ORVEL_API void set_value(std::string_view value) const;
    template <class T, detail::IfNumber<T> = 0>
    void set_value(T value) const {
        set_value(detail::NumberText(static_cast<detail::Widest<T>>(value)).View());
    }
    // Renames the tag: true; false, with the name kept, on an empty tag and for
    // a name the reader could not read back as this tag's (see append).
    ORVEL_API bool set_name(std::string_view name) const;
    ORVEL_API void set_kind(Kind eKind) const;

    // The handle, for the library's own operations; null for an empty tag. It
    // stays this tag's: AddRef it to keep it beyond the tag's life.
    COrvelTag1* handle() const noexcept { return m_pTag; }
    // How children(name) compares names.
    NameMatch name_match() const noexcept { return m_bNoCase ? NameMatch::no_case : NameMatch::exact; }

private:
    template <class Filter>
    friend class ChildRange;
    friend class Attrs;
    friend class detail::RangeTag;
    friend struct detail::EveryChild;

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

// Which children a range takes, and how its iterator gets to them: First puts
// current on the first child of pParent the range takes, Next on the next one;
// nStep counts the children passed, -1 at the end (current then empty).
//
// Every child: inline, a walk's own steps.
struct EveryChild {
    void First(COrvelTag1* pParent, Tag& current, std::ptrdiff_t& nStep) const {
        nStep =
            pParent != nullptr && (current.m_pTag = Related(pParent, ORVEL_RELATIVE_FIRST_CHILD)) != nullptr
                ? 0
                : -1;
    }
    // To the next sibling: the handle itself moves when nobody else holds it,
    // so that a walk makes no handle per child.
    void Next(Tag& current, std::ptrdiff_t& nStep) const {
        COrvelTag1* pTag = current.m_pTag;
        ++nStep;
        if (IsUnshared(pTag)) {
            if (pTag->MoveToSibling(1)) {
                return;
            }
        } else if (COrvelTag1* pNext = Related(pTag, ORVEL_RELATIVE_NEXT_SIBLING)) {
            current.m_pTag = pNext;
            pTag->Release();
            return;
        }
        std::exchange(current.m_pTag, nullptr)->Release();
        nStep = -1;
    }
    int Count(COrvelTag1* pParent) const { return pParent->GetTagCount(nullptr); }
};

// Those whose name matches as the tree compares names (an empty name matches
// none), each step one call of the library's, which compares the name.
class ChildrenNamed {
public:
    ORVEL_API explicit ChildrenNamed(std::string_view name);
    ORVEL_API ChildrenNamed(const ChildrenNamed& src);
    ORVEL_API ChildrenNamed(ChildrenNamed&& src) noexcept;
    ChildrenNamed& operator=(const ChildrenNamed&) = delete;
    ORVEL_API ~ChildrenNamed();
    ORVEL_API void First(COrvelTag1* pParent, Tag& current, std::ptrdiff_t& nStep) const;
    ORVEL_API void Next(Tag& current, std::ptrdiff_t& nStep) const;
    ORVEL_API int Count(COrvelTag1* pParent) const;

private:
    // From current on, on to the first child the range takes.
    void Seek(Tag& current, std::ptrdiff_t& nStep) const;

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
            m_pRange->m_filter.Next(m_current, m_nStep);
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
        explicit iterator(const ChildRange* pRange) : m_pRange(pRange) {
            m_current.m_bNoCase = pRange->m_parent.NoCase();
            pRange->m_filter.First(pRange->m_parent.Handle(), m_current, m_nStep);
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
    ORVEL_API explicit Document(NameMatch nameMatch = NameMatch::exact,
                                SpaceMode eSpaceMode = SpaceMode::trim);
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
    ORVEL_API Result load_string(std::string_view markup);
    // The same for a std::string (read where it stands) and a zero-terminated text.
    ORVEL_API Result load_string(const std::string& strMarkup);
    ORVEL_API Result load_string(const char* pszMarkup);
    // A file's markup. An empty file fails with no message.
    ORVEL_API Result load_file(const std::string& strPath);
    // Everything the stream gives, as load_string reads it. A stream that
    // fails before its end fails the load with no message.
    template <class IStream, std::enable_if_t<std::is_base_of<std::istream, IStream>::value, int> = 0>
    Result load(IStream& in) {
        return LoadStream(in);
    }

    // The appending read of the library: adds the markup's top-level tags after
    // those already in the tree; tags read before a failure stay.
    ORVEL_API Result append_string(std::string_view markup);
    ORVEL_API Result append_string(const std::string& strMarkup);
    ORVEL_API Result append_string(const char* pszMarkup);

    // Writes the tree to a file, one tag a line, four spaces a level.
    ORVEL_API Result save_file(const std::string& strPath, LineEnd eLineEnd = LineEnd::lf) const;
    // Appends the tree's markup, as one line, to strOut; nothing when the write fails.
    ORVEL_API Result save_string(std::string& strOut) const;
    // Writes the tree's markup, as one line, to the stream; nothing when the
    // write fails (see the Result).
    template <class OStream, std::enable_if_t<std::is_base_of<std::ostream, OStream>::value, int> = 0>
    Result save(OStream& out) const {
        return SaveStream(out);
    }
    // Writes the tree to the stream as save_file writes a file: one tag a line,
    // four spaces a level, each line ended by eLineEnd. The lines already
    // written stay when the write fails; a stream that fails ends the write
    // with no message.
    template <class OStream, std::enable_if_t<std::is_base_of<std::ostream, OStream>::value, int> = 0>
    Result save(OStream& out, LineEnd eLineEnd) const {
        return SaveStream(out, eLineEnd);
    }
    // The tree's markup as one line; empty when the tree cannot be written
    // (a tag of kind none: save_string tells why).
    ORVEL_API std::string to_string() const;
    // The root tag: it stands for the document, its children are the top-level tags.
    ORVEL_API Tag root() const;
    // Starts an empty tree (tags taken earlier keep the old one). Throws
    // std::bad_alloc when the new tree cannot be made.
    ORVEL_API void clear();

    // Threads that load_string and load_file may take for a large input: 1
    // (the default) reads on the caller's thread only, 0 takes one a core. The
    // tree, the result and every report are those of a one-thread read
    // (docs/parallel-read.md).
    ORVEL_API void set_read_threads(int nThreads);

    // The document, for the library's own operations; null when moved from.
    COrvelDocument1* handle() const noexcept { return m_pDocument; }
    NameMatch name_match() const noexcept { return m_bNoCase ? NameMatch::no_case : NameMatch::exact; }

private:
    friend class detail::DocumentCalls;

    // The streams' loads and saves, for std::istream and std::ostream.
    ORVEL_API Result LoadStream(std::istream& in);
    ORVEL_API Result SaveStream(std::ostream& out) const;
    ORVEL_API Result SaveStream(std::ostream& out, LineEnd eLineEnd) const;

    COrvelDocument1* m_pDocument = nullptr;
    bool m_bNoCase = false;
    SpaceMode m_eSpaceMode = SpaceMode::trim;
};

// Reads a file's markup as load_file does, or markup as load_string does, and
// keeps no tree: the same Result (its report and position) with the memory of
// the elements open at a time, not of the document.
ORVEL_API Result check_file(const std::string& strPath);
ORVEL_API Result check_string(std::string_view markup);

// std::cout << doc: the tree's markup as one line (see Document::save).
template <class OStream, std::enable_if_t<std::is_base_of<std::ostream, OStream>::value, int> = 0>
OStream& operator<<(OStream& out, const Document& doc) {
    doc.save(out);
    return out;
}

}  // namespace orvel
