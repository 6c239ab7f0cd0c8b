// SPDX-License-Identifier: MIT
// --in-place: the file to replace, and the new file that replaces it once it
// is completely written. One source per system:
// - ReplacementFilePosix.cpp: the new file is reached through its descriptor
//   only: it is created without a name (O_TMPFILE) where the system allows
//   it, so that no other user can swap it and nothing is left behind even
//   after SIGKILL, and gets a name beside the original only to be renamed
//   over it; it gets the original's owner, group, extended attributes (its
//   ACL among them) and mode, or the original is left as it is.
// - ReplacementFileWin32.cpp: the new file is made beside the original with a
//   name of its own and moved over it (MoveFileExW, replacing it, written
//   through); the original stays open, others may only read it, until then.
#pragma once

#include <memory>
#include <string>

// The system's view of the target: what it is and how it was opened.
struct stTargetState;

// The file that --in-place replaces, open for reading.
class CInPlaceTarget {
public:
    enum EOpen { kOpened, kNotRegular, kFailed };

    CInPlaceTarget();
    ~CInPlaceTarget();
    CInPlaceTarget(const CInPlaceTarget&) = delete;
    CInPlaceTarget& operator=(const CInPlaceTarget&) = delete;

    // Opens the file pszFile names, through symbolic links: kOpened when it
    // is a regular file; kNotRegular for anything else (a FIFO, a device, a
    // pipe behind /proc/self/fd/N), which is not opened at all; kFailed with
    // errno set when it cannot be looked at.
    EOpen Open(const char* pszFile);
    // What the file is, when Open gave kNotRegular: "a FIFO or pipe", "a directory", ...
    const char* Kind() const;
    // The name to read the file by: on POSIX its descriptor's
    // (/proc/self/fd/N), so that what is read is the file that was looked
    // at; its full path where there is no such name.
    std::string ReadPath() const;

private:
    friend class CReplacementFile;
    std::unique_ptr<stTargetState> m_pState;
};

// The new file. A file with a name (where the system has no unnamed files) is
// removed again unless it replaced the target -- also when the tool is ended
// by SIGINT, SIGTERM or SIGHUP (POSIX), Ctrl-C, Ctrl-Break or a closed console
// (Windows).
class CReplacementFile {
public:
    CReplacementFile() = default;
    ~CReplacementFile();
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    // Creates the file in the target's folder, for the user alone: true;
    // false with errno set.
    bool Create(const CInPlaceTarget& target);
    int Descriptor() const { return m_fd; }
    // Makes the written file durable, gives it what the system keeps of the
    // target (POSIX: owner, group and mode) and puts it in the target's
    // place. Null on success; otherwise what failed, with errno set, and the
    // target is as it was.
    // A target that another program replaced or changed since it was opened
    // (POSIX: its device, inode, size or change time differ) is left as it
    // is: Replace fails and TargetChanged() is true.
    const char* Replace(const CInPlaceTarget& target);
    bool TargetChanged() const { return m_bTargetChanged; }

private:
    bool NameBeside(const CInPlaceTarget& target);
    void ForgetName();

    int m_fd = -1;
    bool m_bTargetChanged = false;
    std::string m_strFailure;  // what Replace returns when it is not one fixed text
    std::string m_strName;     // the file's name in the folder; empty while it has none
};

// Lets an interrupted tool remove a named replacement file; call once at start.
void InstallTempFileCleanup();
