/*
 * Sorts errno values into a few causes and words a message for each, in Chinese or English.
 * CFile::Open stores the cause beside the raw number, and GetErrorMessage chooses its sentence
 * from the cause alone, so the number never shows in the text.
 */
#include "platform/base/FileException.h"

#include <cerrno>

int CFileException::OsErrorToCause(int osError)
{
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
    // A path that runs through a non-folder, or is too long, cannot name an existing file.
    case ENOTDIR:
    case ENAMETOOLONG:
        return fileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
        return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

CString CFileException::GetErrorMessage(BOOL bChinese) const
{
    const char* name = m_strFileName.IsEmpty() ? (bChinese ? "未命名文件" : "an unnamed file")
                                               : m_strFileName.GetString();
    CString text;
    switch (m_cause) {
    case fileNotFound:
        text.Format(bChinese ? "找不到文件 %s。" : "%s was not found.", name);
        break;
    case accessDenied:
        text.Format(bChinese ? "拒绝访问 %s。" : "Access to %s was denied.", name);
        break;
    case sharingViolation:
        text.Format(bChinese ? "%s 正被其他程序使用。" : "%s is in use by another program.", name);
        break;
    case diskFull:
        text.Format(bChinese ? "访问 %s 时磁盘已满。" : "The disk is full while accessing %s.", name);
        break;
    // Both none and genericException end here, as does a cause outside the enum.
    default:
        text.Format(bChinese ? "访问 %s 时发生文件错误。" : "An unexpected file error occurred while accessing %s.", name);
        break;
    }
    return text;
}
