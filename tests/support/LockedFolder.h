#pragma once
// Makes a folder refuse new files for the object's lifetime: by its mode
// for an ordinary user, by the immutable flag for the superuser (whom modes
// do not stop). IsLocked is false where neither works; such a test skips.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class CLockedFolder {
public:
    explicit CLockedFolder(const std::string& folder) : m_folder(folder)
    {
        if (geteuid() != 0) {
            m_byMode = chmod(folder.c_str(), 0555) == 0;
            return;
        }
        m_byFlag = SetImmutable(true);
    }
    ~CLockedFolder() { Unlock(); }
    CLockedFolder(const CLockedFolder&) = delete;
    CLockedFolder& operator=(const CLockedFolder&) = delete;

    bool IsLocked() const { return m_byMode || m_byFlag; }
    void Unlock()
    {
        if (m_byMode)
            chmod(m_folder.c_str(), 0755);
        if (m_byFlag)
            SetImmutable(false);
        m_byMode = m_byFlag = false;
    }

private:
    bool SetImmutable(bool on)
    {
        const int fd = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return ok;
    }

    std::string m_folder;
    bool m_byMode = false;
    bool m_byFlag = false;
};
