// --in-place: the file to replace, and the new file that replaces it once it
// is completely written. The new file is reached through its descriptor only:
// it is created without a name (O_TMPFILE) where the system allows it, so that
// no other user can swap it and nothing is left behind even after SIGKILL, and
// gets a name beside the original only to be renamed over it.
#pragma once

#include <sys/stat.h>

#include <string>

// The file that --in-place replaces, open for reading.
class CInPlaceTarget {
public:
    enum EOpen { kOpened, kNotRegular, kFailed };

    CInPlaceTarget() = default;
    ~CInPlaceTarget();
    CInPlaceTarget(const CInPlaceTarget&) = delete;
    CInPlaceTarget& operator=(const CInPlaceTarget&) = delete;

    // Opens the file pszFile names, through symbolic links: kOpened when it
    // is a regular file; kNotRegular for anything else (a FIFO, a device, a
    // pipe behind /proc/self/fd/N), which is not opened at all; kFailed with
    // errno set when it cannot be looked at.
    EOpen Open(const char* pszFile);
    // What the file is, when Open gave kNotRegular: "a FIFO", "a directory", ...
    const char* Kind() const;
    const std::string& Path() const { return m_strPath; }  // without symbolic links
    const struct stat& Status() const { return m_st; }
    // The name to read the file by: its descriptor's (/proc/self/fd/N), so
    // that what is read is the file that was looked at; its path without /proc.
    std::string ReadPath() const;

private:
    std::string m_strPath;
    struct stat m_st = {};
    int m_fd = -1;
};

// The new file. A file with a name (where the system has no unnamed files) is
// removed again unless it replaced the target -- also when the tool is ended
// by SIGINT, SIGTERM or SIGHUP.
class CReplacementFile {
public:
    CReplacementFile() = default;
    ~CReplacementFile();
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    // Creates the file, mode 0600, in strTarget's folder: true; false with errno set.
    bool Create(const std::string& strTarget);
    int Descriptor() const { return m_fd; }
    // Makes the written file durable (fsync), gives it the target's owner and
    // group where the system allows, then its mode (in this order, so that a
    // set-user-ID bit survives), all through the descriptor, and renames it
    // over strTarget. Null on success; otherwise what failed, with errno set,
    // and the target is as it was.
    const char* Replace(const std::string& strTarget, const struct stat& stTarget);

private:
    bool NameBeside(const std::string& strTarget);
    void ForgetName();

    int m_fd = -1;
    std::string m_strName;  // the file's name in the folder; empty while it has none
};

// Lets an interrupted tool remove a named replacement file; call once at start.
void InstallTempFileCleanup();
