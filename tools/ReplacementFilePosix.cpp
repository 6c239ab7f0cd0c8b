// SPDX-License-Identifier: MIT
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "ExtendedAttributes.h"
#include "FileBytes.h"
#include "OutputFiles.h"
#include "ReplacementFile.h"

struct stTargetState {
    std::string strPath;  // without symbolic links
    struct stat st = {};
    int fd = -1;
};

namespace {
// The named replacement file to remove when a signal ends the tool. The
// handler reads it only while g_bTempFileSet is set.
char g_szTempFile[PATH_MAX + 1];
volatile std::sig_atomic_t g_bTempFileSet = 0;

// When the tool started: a replacement file older than that is no running tool's.
std::time_t g_tStarted = 0;

extern "C" void RemoveTempFileAndDie(int nSignal) {
    if (g_bTempFileSet) {
        unlink(g_szTempFile);
    }
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}

std::string FolderOf(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos) {
        return ".";
    }
    return nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

// "FOLDER/.NAME." as the start of a replacement file's name.
std::string NamePrefix(const std::string& strTarget) {
    const std::size_t nSlash = strTarget.rfind('/');
    const std::string strName = nSlash == std::string::npos ? strTarget : strTarget.substr(nSlash + 1);
    return FolderOf(strTarget) + "/." + strName + ".";
}

bool IsSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// "XXXXXX" as mkostemp fills it in.
bool IsTemplateSuffix(const char* psz) {
    int n = 0;
    for (; psz[n] != 0; ++n) {
        const char c = psz[n];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return n == 6;
}

// Removes the named replacement files of the target that a killed tool
// (SIGKILL, a crash, a lost machine) left: only those that are provably the
// tool's: its name ".NAME.XXXXXX" for this target, a regular file of the
// user's own with mode 600, last changed before this run began, and locked by
// no running tool (each holds a lock on its own file while it writes).
void RemoveStaleFiles(const std::string& strTarget) {
    const std::string strFolder = FolderOf(strTarget);
    const std::string strPrefix = NamePrefix(strTarget).substr(strFolder.size() + 1);
    DIR* pFolder = opendir(strFolder.c_str());
    if (pFolder == nullptr) {
        return;
    }
    const int fdFolder = dirfd(pFolder);
    while (const struct dirent* pEntry = readdir(pFolder)) {
        const char* pszName = pEntry->d_name;
        if (std::strncmp(pszName, strPrefix.c_str(), strPrefix.size()) != 0 ||
            !IsTemplateSuffix(pszName + strPrefix.size())) {
            continue;
        }
        const int fd = openat(fdFolder, pszName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st;
        struct stat stNamed;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            (st.st_mode & 07777) == 0600 && st.st_mtime < g_tStarted && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(fdFolder, pszName, &stNamed, AT_SYMLINK_NOFOLLOW) == 0 && IsSameFile(st, stNamed)) {
            (void)unlinkat(fdFolder, pszName, 0);
        }
        close(fd);
    }
    closedir(pFolder);
}

// The same file with the same bytes: another program's save (a new file
// renamed over it) gives another inode, a write into it another size or change time.
bool IsUnchanged(const struct stat& a, const struct stat& b) {
    return IsSameFile(a, b) && a.st_size == b.st_size && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Gives the file the target's owner and group where the system allows it (as
// root: both; otherwise the group, if the user is in it). Where it does not,
// the file becomes the user's, as any rewrite by the user would make it.
void KeepOwner(int fd, const struct stat& st) {
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
        (void)fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    }
}

// Makes a rename in the folder durable; a folder that cannot be synced is left as it is.
void SyncFolder(const std::string& strFolder) {
    const int fd = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)fsync(fd);
        close(fd);
    }
}
}  // namespace

void InstallTempFileCleanup() {
    g_tStarted = std::time(nullptr);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(nSignal, RemoveTempFileAndDie);
    }
}

CInPlaceTarget::CInPlaceTarget() : m_pState(new stTargetState) {}

CInPlaceTarget::~CInPlaceTarget() {
    if (m_pState->fd >= 0) {
        close(m_pState->fd);
    }
}

CInPlaceTarget::EOpen CInPlaceTarget::Open(const char* pszFile) {
    struct stat& st = m_pState->st;
    int& fd = m_pState->fd;
    if (stat(pszFile, &st) != 0) {
        return kFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        return kNotRegular;  // looked at, never opened: opening a FIFO or a device can change it
    }
    char szReal[PATH_MAX];
    if (realpath(pszFile, szReal) == nullptr) {
        return kFailed;
    }
    m_pState->strPath = szReal;
    // A FIFO put in the file's place meanwhile is not opened.
    fd = OpenRegularFile(szReal);
    struct stat stOpened;
    if (fd < 0 || fstat(fd, &stOpened) != 0) {
        return stat(szReal, &st) == 0 && !S_ISREG(st.st_mode) ? kNotRegular : kFailed;
    }
    const bool bSame = IsSameFile(stOpened, st);
    st = stOpened;
    return bSame ? kOpened : kNotRegular;
}

std::string CInPlaceTarget::ReadPath() const {
    const std::string strPath = DescriptorPath(m_pState->fd);
    return access(strPath.c_str(), R_OK) == 0 ? strPath : m_pState->strPath;
}

const char* CInPlaceTarget::Kind() const {
    switch (m_pState->st.st_mode & S_IFMT) {
        case S_IFIFO:
            return "a FIFO or pipe";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFDIR:
            return "a directory";
        case S_IFSOCK:
            return "a socket";
        default:
            return "not a regular file";
    }
}

CReplacementFile::~CReplacementFile() {
    if (!m_strName.empty()) {
        unlink(m_strName.c_str());
        ForgetName();
    }
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool CReplacementFile::Create(const CInPlaceTarget& target) {
    const std::string& strTarget = target.m_pState->strPath;
    RemoveStaleFiles(strTarget);
#ifdef O_TMPFILE
    m_fd = open(FolderOf(strTarget).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // The file gets its name through /proc/self/fd (linkat); without /proc, a
    // file with a name is made instead.
    if (m_fd >= 0 && access(DescriptorPath(m_fd).c_str(), F_OK) == 0) {
        return true;
    }
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return false;  // not the system's or the file system's lack of unnamed files
    }
#endif
    std::string strTemplate = NamePrefix(strTarget) + "XXXXXX";
    if (strTemplate.size() > PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::vector<char> szPath(strTemplate.begin(), strTemplate.end());
    szPath.push_back(0);
    g_bTempFileSet = 0;
    m_fd = mkostemp(szPath.data(), O_CLOEXEC);
    if (m_fd < 0) {
        return false;
    }
    m_strName = szPath.data();
    std::memcpy(g_szTempFile, szPath.data(), szPath.size());
    g_bTempFileSet = 1;
    (void)flock(m_fd, LOCK_EX | LOCK_NB);  // tells a run beside this one that the file is in use
    return true;
}

// Links the unnamed file into the target's folder under a new unique name.
bool CReplacementFile::NameBeside(const CInPlaceTarget& target) {
    const std::string strPrefix = NamePrefix(target.m_pState->strPath);
    const std::string strSource = DescriptorPath(m_fd);
    std::random_device random;
    for (int nTry = 0; nTry < 100; ++nTry) {
        char szSuffix[16];
        std::snprintf(szSuffix, sizeof(szSuffix), "%08x", static_cast<unsigned>(random()));
        const std::string strName = strPrefix + szSuffix;
        if (strName.size() > PATH_MAX) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(g_szTempFile, strName.c_str(), strName.size() + 1);
        g_bTempFileSet = 1;
        if (linkat(AT_FDCWD, strSource.c_str(), AT_FDCWD, strName.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_strName = strName;
            return true;
        }
        g_bTempFileSet = 0;
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

const char* CReplacementFile::Replace(const CInPlaceTarget& target) {
    const std::string& strTarget = target.m_pState->strPath;
    const struct stat& stTarget = target.m_pState->st;
    if (fsync(m_fd) != 0) {
        return "write failed";
    }
    KeepOwner(m_fd, stTarget);
    // The ACL before the mode, while the new file is still the user's alone:
    // the ACL sets the mode's bits as the old file has them (the group's bits
    // are its mask), and the mode then adds only the set-ID and sticky bits,
    // so that no one gets a right the old file did not give, not even for a moment.
    std::string strAttribute;
    if (!CopyExtendedAttributes(target.m_pState->fd, m_fd, strAttribute)) {
        m_strFailure = "cannot keep the extended attribute " + strAttribute + " on the new file";
        return m_strFailure.c_str();
    }
    if (fchmod(m_fd, stTarget.st_mode & 07777) != 0) {
        return "cannot give the new file the old one's mode";
    }
    if (m_strName.empty() && !NameBeside(target)) {
        return "cannot give the new file a name beside it";
    }
    struct stat stNow;
    if (stat(strTarget.c_str(), &stNow) != 0 || !IsUnchanged(stNow, stTarget)) {
        m_bTargetChanged = true;
        return "changed by another program since it was read";
    }
    if (rename(m_strName.c_str(), strTarget.c_str()) != 0) {
        return "cannot rename the new file over it";
    }
    ForgetName();
    SyncFolder(FolderOf(strTarget));
    return nullptr;
}

void CReplacementFile::ForgetName() {
    g_bTempFileSet = 0;
    m_strName.clear();
}
