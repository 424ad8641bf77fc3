/*
 * Puts a workbook stream on disk so that the target changes only once the new file is complete.
 * Create reserves a temporary file beside the target, Commit wraps the stream as a compound file
 * in memory, writes it there and renames it, and Discard drops whatever is left. They share the
 * descriptor and the temporary name, which together tell what still needs cleaning up. Create must
 * succeed before each Commit.
 */
#include "platform/db/WorkbookFile.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include "platform/base/File.h"

namespace {

// The compound-file library and the object system and I/O layer it brings
// along cost every start of an editor milliseconds to map and relocate, for
// files that only a spreadsheet export writes: it is loaded at the first one.
struct SCompoundLibrary {
    // The types come from the library's headers, so calls through these pointers are checked by
    // the compiler although the functions are looked up at run time.
    decltype(&gsf_init) init = nullptr;
    decltype(&gsf_output_memory_new) memoryNew = nullptr;
    decltype(&gsf_outfile_msole_new) msoleNew = nullptr;
    decltype(&gsf_outfile_new_child) newChild = nullptr;
    decltype(&gsf_output_write) write = nullptr;
    decltype(&gsf_output_close) close = nullptr;
    decltype(&gsf_output_is_closed) isClosed = nullptr;
    decltype(&gsf_output_size) size = nullptr;
    decltype(&gsf_output_memory_get_bytes) bytes = nullptr;
    decltype(&g_object_unref) unref = nullptr;
};

template <typename F>
bool Resolve(void* library, const char* name, F& fn)
{
    fn = reinterpret_cast<F>(dlsym(library, name));
    return fn != nullptr;
}

// The library with its set-up done, or null (why in error) when it cannot
// be loaded.
const SCompoundLibrary* CompoundLibrary(CString& error)
{
    // Static because the load is tried only once: after a failure each later call reports this
    // same reason again.
    static CString why;
    static const SCompoundLibrary* const loaded = []() -> const SCompoundLibrary* {
        // RTLD_NOW makes unresolved symbols fail here, where they can be reported, instead of at a
        // later call. RTLD_LOCAL keeps the library's symbols out of other libraries' lookups.
        void* library = dlopen(DSP_GSF_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* reason = dlerror();
            why = CString("The compound-file library " DSP_GSF_SONAME " cannot be loaded") +
                  (reason ? CString(": ") + reason : CString()) + ".";
            return nullptr;
        }
        static SCompoundLibrary lib;
        // Stops at the first missing name. g_object_unref belongs to a library this one depends
        // on; dlsym searches those as well.
        const bool all = Resolve(library, "gsf_init", lib.init) &&
                         Resolve(library, "gsf_output_memory_new", lib.memoryNew) &&
                         Resolve(library, "gsf_outfile_msole_new", lib.msoleNew) &&
                         Resolve(library, "gsf_outfile_new_child", lib.newChild) &&
                         Resolve(library, "gsf_output_write", lib.write) &&
                         Resolve(library, "gsf_output_close", lib.close) &&
                         Resolve(library, "gsf_output_is_closed", lib.isClosed) &&
                         Resolve(library, "gsf_output_size", lib.size) &&
                         Resolve(library, "gsf_output_memory_get_bytes", lib.bytes) &&
                         Resolve(library, "g_object_unref", lib.unref);
        if (!all) {
            why = "The compound-file library " DSP_GSF_SONAME " lacks a function this program uses.";
            return nullptr;
        }
        lib.init();
        return &lib;
    }();
    if (!loaded)
        error = why;
    return loaded;
}

CString Quoted(const CString& path)
{
    return "\"" + path + "\"";
}

CString Reason(int err)
{
    return CString(std::strerror(err));
}

// "a.xls" gives ".", "/a.xls" gives "/" and "/x/a.xls" gives "/x". The temporary file goes there
// because rename cannot move a file to another file system.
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
    // The counter separates names within this process, the random letters those of different
    // processes. The generator is per thread and so needs no lock.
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

// write may take fewer bytes than asked, so this goes on from where it stopped. A call interrupted
// by a signal is repeated; on any other error errno is left for the caller to report.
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
    // A file still pending from an earlier Create is dropped first, so one object holds at most
    // one.
    Discard();
    if (target.IsEmpty() || target[target.GetLength() - 1] == '/') {
        error = "No workbook file is named: " + Quoted(target) + ".";
        return FALSE;
    }
    struct stat st{};
    // Caught here because the rename would otherwise fail only after the whole export. A target
    // that does not exist yet is fine.
    if (stat(target.GetString(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "Cannot write the workbook " + Quoted(target) + ": it is a folder.";
        return FALSE;
    }
    const CString folder = FolderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const CString temp = TemporaryName(folder);
        // O_EXCL makes the check and the creation one step, so an existing file is never opened.
        // Only a name clash is worth another attempt; other errors would just repeat.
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
    // The two parts are tested separately: after a failed Commit the descriptor is already gone
    // and just the file remains. With nothing pending this does nothing.
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.IsEmpty()) {
        unlink(m_temp.GetString());
        m_temp.Empty();
    }
}

// Lays the stream out as the "Workbook" entry of a compound file held in memory. Objects are
// closed from the inside out, entry before container, and the result is copied before the sink
// that owns the bytes is released.
BOOL CWorkbookFile::BuildCompoundFile(const std::vector<uint8_t>& workbook, std::vector<uint8_t>& file, CString& error)
{
    const SCompoundLibrary* gsf = CompoundLibrary(error);
    if (!gsf)
        return FALSE;
    GsfOutput* sink = gsf->memoryNew();
    GsfOutfile* ole = gsf->msoleNew(sink);
    bool ok = ole != nullptr;
    if (ok) {
        GsfOutput* entry = gsf->newChild(ole, "Workbook", FALSE);
        ok = entry != nullptr;
        if (ok) {
            ok = gsf->write(entry, workbook.size(), workbook.data()) != FALSE;
            // The call stands left of && so that the entry is closed even after a failed write,
            // while the earlier failure is kept.
            ok = gsf->close(entry) != FALSE && ok;
            gsf->unref(entry);
        }
        // The compound file is an output itself.
        ok = gsf->close(reinterpret_cast<GsfOutput*>(ole)) != FALSE && ok;
        gsf->unref(ole);
    }
    if (ok) {
        const guint8* bytes = gsf->bytes(reinterpret_cast<GsfOutputMemory*>(sink));
        const gsf_off_t size = gsf->size(sink);
        ok = bytes != nullptr && size > 0;
        if (ok)
            file.assign(bytes, bytes + size);
    }
    // Closing the compound file closed its sink too.
    if (!gsf->isClosed(sink))
        gsf->close(sink);
    gsf->unref(sink);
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
    // Written, flushed and renamed over the target: whole or not at all.
    // The wait for the disk runs beside the window.
    const int fd = m_fd;
    // The disk step closes the descriptor itself. Clearing the member keeps Discard from closing
    // the same number again, when it may already belong to another file.
    m_fd = -1;
    int err = 0;
    // The step uses locals by reference and leaves its error number in err, so it must have
    // finished when RunDiskStep returns.
    const BOOL committed = RunDiskStep([&]() -> BOOL {
        bool written = WriteAllTo(fd, file);
        if (written)
            DelayFlushForTests();
        // Flushed before the rename, so the target's name does not come to stand for data that has
        // not reached the disk.
        written = written && fsync(fd) == 0;
        // Saved at once because close can overwrite errno. A failure of close itself is recorded
        // only if writing and flushing went well, so the first cause is reported.
        err = errno;
        const bool closed = close(fd) == 0;
        if (written && !closed)
            err = errno;
        if (!written || !closed)
            return FALSE;
        // rename replaces an existing target in one step; other programs see the old file or the
        // new one.
        if (rename(m_temp.GetString(), m_target.GetString()) != 0) {
            err = errno;
            return FALSE;
        }
        return TRUE;
    });
    if (!committed) {
        error = "Cannot write the workbook " + Quoted(m_target) + ": " + Reason(err) + ".";
        Discard();
        return FALSE;
    }
    // The temporary name is gone after the rename. Forgetting it leaves a later Discard with
    // nothing to delete.
    m_temp.Empty();
    return TRUE;
}
