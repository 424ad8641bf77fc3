#include "platform/db/WorkbookFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

namespace {

CString Quoted(const CString& path)
{
    return "\"" + path + "\"";
}

CString Reason(int err)
{
    return CString(std::strerror(err));
}

CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? CString("/") : path.Left(slash);
}

// A name no other export is using: random letters and a running count.
CString TemporaryName(const CString& folder)
{
    static std::atomic<unsigned> counter{0};
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ static_cast<long long>(getpid())));
    CString name = folder == "/" ? CString("/") : folder + "/";
    name += ".workbook-";
    for (int i = 0; i < 6; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    name.AppendFormat("-%u", counter.fetch_add(1));
    return name;
}

bool WriteAllTo(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

BOOL CWorkbookFile::Create(const CString& target, CString& error)
{
    Discard();
    if (target.IsEmpty() || target[target.GetLength() - 1] == '/') {
        error = "No workbook file is named: " + Quoted(target) + ".";
        return FALSE;
    }
    struct stat st{};
    if (stat(target.GetString(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "Cannot write the workbook " + Quoted(target) + ": it is a folder.";
        return FALSE;
    }
    const CString folder = FolderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const CString temp = TemporaryName(folder);
        const int fd = open(temp.GetString(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_target = target;
            m_temp = temp;
            m_fd = fd;
            return TRUE;
        }
        if (errno != EEXIST) {
            error = "Cannot write the workbook " + Quoted(target) + ": " + Reason(errno) + ".";
            return FALSE;
        }
    }
    error = "Cannot write the workbook " + Quoted(target) + ": no temporary file could be made beside it.";
    return FALSE;
}

void CWorkbookFile::Discard()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.IsEmpty()) {
        unlink(m_temp.GetString());
        m_temp.Empty();
    }
}

BOOL CWorkbookFile::BuildCompoundFile(const std::vector<uint8_t>& workbook, std::vector<uint8_t>& file, CString& error)
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    bool ok = ole != nullptr;
    if (ok) {
        GsfOutput* entry = gsf_outfile_new_child(ole, "Workbook", FALSE);
        ok = entry != nullptr;
        if (ok) {
            ok = gsf_output_write(entry, workbook.size(), workbook.data()) != FALSE;
            ok = gsf_output_close(entry) != FALSE && ok;
            g_object_unref(entry);
        }
        ok = gsf_output_close(GSF_OUTPUT(ole)) != FALSE && ok;
        g_object_unref(ole);
    }
    if (ok) {
        const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
        const gsf_off_t size = gsf_output_size(sink);
        ok = bytes != nullptr && size > 0;
        if (ok)
            file.assign(bytes, bytes + size);
    }
    // Closing the compound file closed its sink too.
    if (!gsf_output_is_closed(sink))
        gsf_output_close(sink);
    g_object_unref(sink);
    if (!ok)
        error = "The workbook could not be laid out as a compound file.";
    return ok ? TRUE : FALSE;
}

BOOL CWorkbookFile::Commit(const std::vector<uint8_t>& workbook, CString& error)
{
    if (m_fd < 0) {
        error = "The workbook file is not open.";
        return FALSE;
    }
    std::vector<uint8_t> file;
    if (!BuildCompoundFile(workbook, file, error)) {
        Discard();
        return FALSE;
    }
    const bool written = WriteAllTo(m_fd, file) && fsync(m_fd) == 0;
    int err = errno;
    const bool closed = close(m_fd) == 0;
    if (written && !closed)
        err = errno;
    m_fd = -1;
    if (!written || !closed) {
        error = "Cannot write the workbook " + Quoted(m_target) + ": " + Reason(err) + ".";
        Discard();
        return FALSE;
    }
    if (rename(m_temp.GetString(), m_target.GetString()) != 0) {
        error = "Cannot write the workbook " + Quoted(m_target) + ": " + Reason(errno) + ".";
        Discard();
        return FALSE;
    }
    m_temp.Empty();
    return TRUE;
}
