// SPDX-License-Identifier: MIT
// The C++ face's tag members that are not a walk's steps (OrvelTag.hpp):
// lookups, navigation, edits, deep copies and typed values, compiled here
// once instead of in every file of a host.
#include <cstring>
#include <string>

#include "OrvelTag.hpp"

namespace orvel {
namespace {

// A name the reader reads back as that of a tag of eKind.
bool IsReadable(std::string_view name, Kind eKind) {
    // The cast needs Kind and ORVEL_TAGMODE to number their members alike; set_kind and
    // InsertAnyName rely on the same match.
    return OrvelIsReadableName(name.data(), name.size(), static_cast<ORVEL_TAGMODE>(eKind)) != 0;
}

// One edit of a tag; nothing on an empty tag.
template <class Change>
void Edit(const Tag& tag, const Change& change) {
    if (tag.handle() != nullptr) {
        detail::Guarded(change);
    }
}

// A new tag from a handle operation that writes one through its argument.
template <class Get>
Tag Fetch(const Tag& tag, const Get& get) {
    // Starts null and is wrapped only when the guarded call reports success, so a failed operation
    // gives an empty tag.
    COrvelTag1* pTag = nullptr;
    if (tag.handle() == nullptr || !detail::Guarded([&] { return get(tag.handle(), &pTag); })) {
        return Tag();
    }
    // The new tag takes over the name matching of the tag it came from, so a whole chain of
    // lookups compares names by one rule.
    return Tag(pTag, tag.name_match());
}

Tag Relative(const Tag& tag, ORVEL_RELATIVE eRelative) {
    // Related calls through the handle without a check, so an empty tag has to be turned away
    // here.
    return tag ? Tag(detail::Related(tag.handle(), eRelative), tag.name_match()) : Tag();
}

// The place of ref among the children of parent; -1 when it is not one of them.
int PlaceOf(const Tag& parent, const Tag& ref) {
    // GetPlace is not told which parent is meant; the IsParentOf test before it ties the place to
    // this parent.
    return parent && ref && parent.handle()->IsParentOf(*ref.handle()) ? ref.handle()->GetPlace() : -1;
}

// Leaves the name unchecked, unlike Insert, so a copy keeps whatever name its source has.
Tag InsertAnyName(const Tag& parent, int nPlace, std::string_view name, std::string_view value, Kind eKind) {
    // A string_view need not end in a null, while InsertTag takes C strings. Both copies outlive
    // the call, as Fetch runs the lambda before returning.
    const std::string strName(name);
    const std::string strValue(value);
    return Fetch(parent, [&](COrvelTag1* pTag, COrvelTag1** pp) {
        return pTag->InsertTag(nPlace, strName.c_str(), strValue.c_str(), static_cast<ORVEL_TAGMODE>(eKind),
                               pp);
    });
}

Tag Insert(const Tag& parent, int nPlace, std::string_view name, std::string_view value, Kind eKind) {
    // A negative place is PlaceOf's answer for a ref that is not a child, so insert_before and
    // insert_after end here with an empty tag.
    if (nPlace < 0 || !IsReadable(name, eKind)) {
        return Tag();
    }
    return InsertAnyName(parent, nPlace, name, value, eKind);
}

// append_copy into a tree other than src's.
Tag AppendCopyFromOtherTree(const Tag& parent, const Tag& src) {
    auto copyOne = [](const Tag& to, const Tag& from) {
        // Copies one tag and its attributes without its children. Placing it at child_count() puts
        // it last, so siblings keep their order.
        const Tag copy =
            InsertAnyName(to, to.child_count(), from.name_view(), from.value_view(), from.kind());
        for (const auto& [name, value] : from.attrs()) {
            copy.set_attr(name, value);
        }
        return copy;
    };
    // Depth first, without recursion: trees may be deeper than the stack.
    const Tag top = copyOne(parent, src);
    Tag from = src.first_child();
    Tag to = top;  // the copy of from's parent
    // nDepth is how many levels from lies below src. For src with children a and c, where a holds
    // b: a is copied at depth 1, b at 2, then the walk climbs to 1, copies c, and stops at 0.
    // Stopping there keeps src's own siblings out of the copy.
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
            // Both climb together, or the next sibling would be copied under the wrong parent.
            from = from.parent();
            to = to.parent();
        }
    }
    return top;
}

}  // namespace

// The string owns its characters, so it stays valid after the tag is changed; the same goes for
// value() and attr().
std::string Tag::name() const {
    return std::string(name_view());
}

std::string Tag::value() const {
    return std::string(value_view());
}

std::string Tag::attr(std::string_view name) const {
    return std::string(attr_view(name));
}

std::string_view Tag::attr_view(std::string_view name) const {
    // Begins as an empty text, which is what an empty tag returns, as nothing is read for it.
    stOrvelText value{"", 0};
    if (m_pTag != nullptr) {
        const std::string strName(name);
        detail::Guarded([&] { return m_pTag->GetAttrText(strName.c_str(), value); });
    }
    return detail::View(value);
}

bool Tag::has_attr(std::string_view name) const {
    if (m_pTag == nullptr) {
        return false;
    }
    const std::string strName(name);
    return detail::Guarded([&] { return m_pTag->IsAttrExist(strName.c_str()); }) != 0;
}

Tag Tag::child(std::string_view name, int nIndex) const {
    const std::string strName(name);
    return Fetch(
        *this, [&](COrvelTag1* pTag, COrvelTag1** pp) { return pTag->GetTag(strName.c_str(), nIndex, pp); });
}

int Tag::child_count() const {
    // A null name counts children of every name; ChildrenNamed::Count passes a name to count only
    // those.
    return m_pTag == nullptr ? 0 : detail::Guarded([&] { return m_pTag->GetTagCount(nullptr); });
}

Tag Tag::parent() const {
    return Relative(*this, ORVEL_RELATIVE_PARENT);
}

Tag Tag::first_child() const {
    return Relative(*this, ORVEL_RELATIVE_FIRST_CHILD);
}

Tag Tag::last_child() const {
    return Relative(*this, ORVEL_RELATIVE_LAST_CHILD);
}

Tag Tag::next_sibling() const {
    return Relative(*this, ORVEL_RELATIVE_NEXT_SIBLING);
}

Tag Tag::previous_sibling() const {
    return Relative(*this, ORVEL_RELATIVE_PREVIOUS_SIBLING);
}

Tag Tag::append(std::string_view name, std::string_view value, Kind eKind) const {
    // The child count is the place just past the last child: with three children the new one goes
    // to place 3.
    return Insert(*this, child_count(), name, value, eKind);
}

Tag Tag::prepend(std::string_view name, std::string_view value, Kind eKind) const {
    return Insert(*this, 0, name, value, eKind);
}

Tag Tag::insert_before(const Tag& ref, std::string_view name, std::string_view value, Kind eKind) const {
    return Insert(*this, PlaceOf(*this, ref), name, value, eKind);
}

Tag Tag::insert_after(const Tag& ref, std::string_view name, std::string_view value, Kind eKind) const {
    const int nPlace = PlaceOf(*this, ref);
    // The -1 has to be passed on as it is: adding one would make it 0 and insert a first child for
    // a ref that is not here.
    return Insert(*this, nPlace < 0 ? -1 : nPlace + 1, name, value, eKind);
}

Tag Tag::append_copy(const Tag& src) const {
    if (m_pTag == nullptr || src.m_pTag == nullptr) {
        return Tag();
    }
    // Copied first into a tree of its own, so that a copy into src itself, or
    // below it, never walks what it adds.
    Document staging(name_match());
    const Tag copy = AppendCopyFromOtherTree(staging.root(), src);
    // The second walk reads from staging, which therefore has to live until it ends. The tag
    // returned belongs to this tag's tree, not to staging.
    return AppendCopyFromOtherTree(*this, copy);
}

bool Tag::remove_child(const Tag& child) const {
    return m_pTag != nullptr && child.m_pTag != nullptr &&
           detail::Guarded([&] { return m_pTag->RemoveTag(*child.m_pTag); }) != 0;
}

bool Tag::remove_attr(std::string_view name) const {
    if (m_pTag == nullptr) {
        return false;
    }
    const std::string strName(name);
    return detail::Guarded([&] { return m_pTag->RemoveAttr(strName.c_str()); }) != 0;
}

void Tag::set_attr(std::string_view name, std::string_view value) const {
    const std::string strName(name);
    const std::string strValue(value);
    Edit(*this, [&] { m_pTag->SetAttr(strName.c_str(), strValue.c_str()); });
}

void Tag::set_value(std::string_view value) const {
    // The copy also allows value to be a view of this tag's own text, which SetValue replaces.
    const std::string strValue(value);
    Edit(*this, [&] { m_pTag->SetValue(strValue.c_str()); });
}

bool Tag::set_name(std::string_view name) const {
    // The name is judged by the kind the tag has now, so when both change, set_kind goes before
    // set_name.
    if (m_pTag == nullptr || !IsReadable(name, kind())) {
        return false;
    }
    const std::string strName(name);
    Edit(*this, [&] { m_pTag->SetName(strName.c_str()); });
    return true;
}

void Tag::set_kind(Kind eKind) const {
    Edit(*this, [&] { m_pTag->SetTagMode(static_cast<ORVEL_TAGMODE>(eKind)); });
}

namespace detail {

// Keeps its own copy of the name, so a walk does not depend on the caller's text.
ChildrenNamed::ChildrenNamed(std::string_view name) : m_strName(name) {}

ChildrenNamed::ChildrenNamed(const ChildrenNamed& src) = default;

ChildrenNamed::ChildrenNamed(ChildrenNamed&& src) noexcept = default;

ChildrenNamed::~ChildrenNamed() = default;

void ChildrenNamed::First(COrvelTag1* pParent, Tag& current, std::ptrdiff_t& nStep) const {
    // Starts at the first child of any name; Seek then stays there if it matches or moves on to
    // one that does.
    EveryChild().First(pParent, current, nStep);
    Seek(current, nStep);
}

void ChildrenNamed::Next(Tag& current, std::ptrdiff_t& nStep) const {
    // Steps off the current child first, since Seek would otherwise stop at the same match again.
    EveryChild().Next(current, nStep);
    Seek(current, nStep);
}

void ChildrenNamed::Seek(Tag& current, std::ptrdiff_t& nStep) const {
    // A negative nStep marks the end of the walk, so current is read only while it is zero or
    // more.
    while (nStep >= 0) {
        const std::string_view name = current.name_view();
        // An empty name matches no child, so the walk runs to its end, in line with Count giving
        // 0. The no_case comparison gets no length and needs the tag's name to end in a null.
        if (!m_strName.empty() && (current.name_match() == NameMatch::no_case
                                       ? OrvelCompareNoCase(name.data(), m_strName.c_str()) == 0
                                       : name == m_strName)) {
            return;
        }
        EveryChild().Next(current, nStep);
    }
}

int ChildrenNamed::Count(COrvelTag1* pParent) const {
    return m_strName.empty() ? 0 : pParent->GetTagCount(m_strName.c_str());
}

COrvelTag1* Related(COrvelTag1* pTag, ORVEL_RELATIVE eRelative) {
    COrvelTag1* pRelated = nullptr;
    // pTag must not be null. A failed call gives null, which Relative wraps as an empty tag.
    return Guarded([&] { return pTag->GetRelative(eRelative, &pRelated); }) ? pRelated : nullptr;
}

bool ParseNumber(std::string_view strText, long long& value) {
    return OrvelParseInteger(strText.data(), strText.size(), &value) != 0;
}

bool ParseNumber(std::string_view strText, unsigned long long& value) {
    return OrvelParseUnsigned(strText.data(), strText.size(), &value) != 0;
}

bool ParseNumber(std::string_view strText, double& value) {
    return OrvelParseDouble(strText.data(), strText.size(), &value) != 0;
}

bool ParseNumber(std::string_view strText, bool& value) {
    // Only these four spellings count, in lower case and without spaces: "True" or "yes" returns
    // false and leaves value untouched.
    if (strText == "true" || strText == "1" || strText == "false" || strText == "0") {
        value = strText == "true" || strText == "1";
        return true;
    }
    return false;
}

// The digits are written to m_szText while m_nLength is being initialized, so m_szText must not
// get an initializer that runs later and wipes them.
NumberText::NumberText(long long nValue) noexcept
    : m_nLength(static_cast<std::size_t>(OrvelFormatInteger(nValue, m_szText))) {}

NumberText::NumberText(unsigned long long nValue) noexcept
    : m_nLength(static_cast<std::size_t>(OrvelFormatUnsigned(nValue, m_szText))) {}

NumberText::NumberText(double dValue) noexcept
    : m_nLength(static_cast<std::size_t>(OrvelFormatDouble(dValue, m_szText))) {}

NumberText::NumberText(bool bValue) noexcept : m_nLength(bValue ? 4 : 5) {
    // Copies the 4 or 5 letters without a closing null, so the text has to be read by m_nLength.
    std::memcpy(m_szText, bValue ? "true" : "false", m_nLength);
}

}  // namespace detail
}  // namespace orvel
