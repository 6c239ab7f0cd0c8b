// SPDX-License-Identifier: MIT
// The extended attributes of a file (POSIX ACLs among them, as
// system.posix_acl_access), carried over to the file that replaces it.
#pragma once

#include <string>

// Gives fdTo every extended attribute that fdFrom has, with the same value,
// and takes from fdTo an access ACL that fdFrom does not have (one inherited
// from the folder's default ACL, say). True; false with errno set and
// strFailed naming the attribute that could not be kept. Where the system has
// no extended attributes, there is nothing to keep: true.
bool CopyExtendedAttributes(int fdFrom, int fdTo, std::string& strFailed);
