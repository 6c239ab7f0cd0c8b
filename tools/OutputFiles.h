// Where the written markup goes: plain writes with progress, standard output,
// and a temporary file that replaces another only once it is complete.
#pragma once

#include <cstddef>
#include <string>

#include "ProgressBar.h"

// A new file with a unique name, removed again unless it is renamed into
// place -- also when the tool is ended by SIGINT, SIGTERM or SIGHUP.
class CTempFile {
public:
    CTempFile() = default;
    ~CTempFile();  // removes the file unless it was renamed
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    // Creates the file (mode 0600) in strFolder: true; false with errno set.
    bool Create(const std::string& strFolder, const std::string& strPrefix);
    const std::string& Path() const { return m_strPath; }
    // Renames the file over strTarget: true; false with errno set.
    bool RenameTo(const std::string& strTarget);

private:
    void Forget();
    std::string m_strPath;
};

// Lets an interrupted tool remove its temporary file; call once at start.
void InstallTempFileCleanup();

// The folder part of a path ("." when there is none) and the last part.
std::string FolderOf(const std::string& strPath);
std::string NameOf(const std::string& strPath);

// Writes every byte to fd, advancing the progress bar: true; false with errno set.
bool WriteAll(int fd, const char* pData, std::size_t nLength, CProgressBar* pProgress);
// Appends the file's bytes to fd: true; false with errno set.
bool CopyFileTo(const char* pszPath, int fd);

// Whether opening standard output again by name (/dev/stdout) writes where
// it points: true for a pipe or a device. For a regular file it would not:
// the new open starts at offset 0 and empties the file.
bool StdoutReopensByName();
