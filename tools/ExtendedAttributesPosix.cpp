// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstring>
#include <vector>

#include "ExtendedAttributes.h"

#if defined(__linux__)
#include <sys/xattr.h>

namespace {
// Copies by listing the source's attribute names, then reading each value, comparing it with the
// target's and setting it where they differ; an access ACL found only on the target is removed
// last. Names and values are both fetched through ReadAll, and the name list is kept to the end
// because that last step searches it again.
const char kAccessAcl[] = "system.posix_acl_access";

// Either error means that attributes are not supported here, which the callers take as nothing to
// copy or remove.
bool NoAttributes(int nError) {
    return nError == ENOTSUP || nError == ENOSYS;
}

// Reads what get(buffer, size) gives into bytes, growing the buffer while the
// attributes grow meanwhile: true; false with errno set.
template <class Get>
bool ReadAll(std::vector<char>& bytes, const Get& get) {
    for (;;) {
        // A size of 0 asks only how many bytes are needed; the second call fetches them.
        const ssize_t nSize = get(nullptr, 0);
        if (nSize < 0) {
            return false;
        }
        bytes.resize(static_cast<std::size_t>(nSize));
        const ssize_t nRead = get(bytes.data(), bytes.size());
        if (nRead >= 0) {
            // The data may have shrunk between the calls: 40 bytes announced and 30 read leave 30.
            bytes.resize(static_cast<std::size_t>(nRead));
            return true;
        }
        // ERANGE means the data outgrew the buffer after it was measured, so it is measured again.
        if (errno != ERANGE) {
            return false;
        }
    }
}

bool Names(int fd, std::vector<char>& names) {
    return ReadAll(names, [fd](char* p, std::size_t n) { return flistxattr(fd, p, n); });
}

bool Value(int fd, const char* pszName, std::vector<char>& value) {
    return ReadAll(value, [fd, pszName](char* p, std::size_t n) { return fgetxattr(fd, pszName, p, n); });
}

bool HasName(const std::vector<char>& names, const char* pszName) {
    // Each name ends in a zero byte: in a list of user.a and user.b, i goes from 0 to 7 and stops
    // at 14.
    for (std::size_t i = 0; i < names.size(); i += std::strlen(&names[i]) + 1) {
        if (std::strcmp(&names[i], pszName) == 0) {
            return true;
        }
    }
    return false;
}
}  // namespace

bool CopyExtendedAttributes(int fdFrom, int fdTo, std::string& strFailed) {
    std::vector<char> names;
    if (!Names(fdFrom, names)) {
        if (NoAttributes(errno)) {
            return true;
        }
        strFailed = "the list of extended attributes";
        return false;
    }
    std::vector<char> value;
    std::vector<char> present;
    for (std::size_t i = 0; i < names.size(); i += std::strlen(&names[i]) + 1) {
        const char* pszName = &names[i];
        if (!Value(fdFrom, pszName, value)) {
            if (errno == ENODATA) {
                continue;  // removed meanwhile
            }
            strFailed = pszName;
            return false;
        }
        // An attribute the new file has already (a security label given on
        // creation, say) is not set again where it is the same.
        if (Value(fdTo, pszName, present) && present == value) {
            continue;
        }
        if (fsetxattr(fdTo, pszName, value.data(), value.size(), 0) != 0) {
            strFailed = pszName;
            return false;
        }
    }
    // ENODATA means that the target had no access ACL to remove.
    if (!HasName(names, kAccessAcl) && fremovexattr(fdTo, kAccessAcl) != 0 && errno != ENODATA &&
        !NoAttributes(errno)) {
        strFailed = kAccessAcl;
        return false;
    }
    return true;
}
#else
bool CopyExtendedAttributes(int, int, std::string&) {
    return true;
}
#endif
