#include "OutputFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace {
// The temporary file to remove when a signal ends the tool. The handler
// reads it only while g_bTempFileSet is set.
char g_szTempFile[PATH_MAX + 1];
volatile std::sig_atomic_t g_bTempFileSet = 0;

extern "C" void RemoveTempFileAndDie(int nSignal) {
    if (g_bTempFileSet) {
        unlink(g_szTempFile);
    }
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}

const std::size_t kWriteChunk = 1024 * 1024;
}  // namespace

void InstallTempFileCleanup() {
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(nSignal, RemoveTempFileAndDie);
    }
}

CTempFile::~CTempFile() {
    if (!m_strPath.empty()) {
        unlink(m_strPath.c_str());
        Forget();
    }
}

bool CTempFile::Create(const std::string& strFolder, const std::string& strPrefix) {
    std::string strTemplate = strFolder + "/" + strPrefix + ".XXXXXX";
    if (strTemplate.size() > PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::vector<char> szPath(strTemplate.begin(), strTemplate.end());
    szPath.push_back(0);
    g_bTempFileSet = 0;
    const int fd = mkstemp(szPath.data());
    if (fd < 0) {
        return false;
    }
    close(fd);
    m_strPath = szPath.data();
    std::memcpy(g_szTempFile, szPath.data(), szPath.size());
    g_bTempFileSet = 1;
    return true;
}

bool CTempFile::RenameTo(const std::string& strTarget) {
    if (rename(m_strPath.c_str(), strTarget.c_str()) != 0) {
        return false;
    }
    Forget();
    return true;
}

void CTempFile::Forget() {
    g_bTempFileSet = 0;
    m_strPath.clear();
}

std::string FolderOf(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos) {
        return ".";
    }
    return nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

std::string NameOf(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

bool WriteAll(int fd, const char* pData, std::size_t nLength, CProgressBar* pProgress) {
    while (nLength > 0) {
        const std::size_t nChunk = nLength < kWriteChunk ? nLength : kWriteChunk;
        const ssize_t nWritten = write(fd, pData, nChunk);
        if (nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        pData += nWritten;
        nLength -= static_cast<std::size_t>(nWritten);
        if (pProgress != nullptr) {
            pProgress->Add(nWritten);
        }
    }
    return true;
}

bool CopyFileTo(const char* pszPath, int fd) {
    const int fdIn = open(pszPath, O_RDONLY | O_CLOEXEC);
    if (fdIn < 0) {
        return false;
    }
    std::vector<char> buffer(kWriteChunk);
    bool bOk = true;
    for (;;) {
        const ssize_t nRead = read(fdIn, buffer.data(), buffer.size());
        if (nRead < 0 && errno == EINTR) {
            continue;
        }
        if (nRead <= 0) {
            bOk = nRead == 0;
            break;
        }
        if (!WriteAll(fd, buffer.data(), static_cast<std::size_t>(nRead), nullptr)) {
            bOk = false;
            break;
        }
    }
    const int nError = errno;
    close(fdIn);
    errno = nError;
    return bOk;
}

bool StdoutReopensByName() {
    struct stat st;
    return fstat(STDOUT_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
}
