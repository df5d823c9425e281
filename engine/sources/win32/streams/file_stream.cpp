/*
 * Puts 32-bit file access on top of the plat file calls in two layers. The lower class owns one
 * descriptor and narrows the platform's 64-bit sizes and positions; the upper one presents such a
 * file as a cStream through a shared holder. The stream's constructor fills the holder only after
 * a successful open, so a filled holder stands for an open file, and the calls that touch the file
 * test it first. Reads, writes and seeks share the descriptor's one position, while ReadAt takes
 * its offset from the caller.
 */
#include "engine/sources/win32/streams/file_stream.h"

#include <cerrno>

#include "engine/platform/system/files/files.h"
#include "engine/source/log/log.h"

namespace
{

constexpr int64_t kLargestFile = 0xFFFFFFFFll;

} // namespace

// An earlier file is closed before the new one is tried, so after a failure the object holds no
// file. The share argument is not used.
bool cWin32File::Open(const std::string& path, int creation, int access, int, int& error)
{
    if (descriptor >= 0)
    {
        plat::CloseFile(descriptor);
        descriptor = -1;
    }
    const int opened = plat::OpenFile(path, creation, access, error);
    if (opened < 0)
    {
        return false;
    }
    // A size of 0xFFFFFFFF still passes; 0x100000000 is the first one refused.
    if (plat::FileSize(opened) > kLargestFile)
    {
        plat::CloseFile(opened);
        // The open itself succeeded, so the error number has to be supplied here.
        error = EFBIG;
        return false;
    }
    descriptor = opened;
    return true;
}

bool cWin32File::CreateFresh(const std::string& path, int& error)
{
    if (descriptor >= 0)
    {
        plat::CloseFile(descriptor);
        descriptor = -1;
    }
    descriptor = plat::CreateFreshFile(path, error);
    return descriptor >= 0;
}

cWin32File::~cWin32File()
{
    plat::CloseFile(descriptor);
}

uint32_t cWin32File::GetSize() const
{
    const int64_t size = plat::FileSize(descriptor);
    // A size that cannot be read answers 0, the same as an empty file.
    if (size < 0)
    {
        return 0;
    }
    // The limit is checked only when opening, so a file that has grown past it since is reported
    // as 0xFFFFFFFF and not as a wrapped small number.
    return size > kLargestFile ? static_cast<uint32_t>(kLargestFile) : static_cast<uint32_t>(size);
}

bool cWin32File::Seek(int64_t offset, int origin, uint32_t& newPosition)
{
    // Moving by 0 from the current position only asks where it is; the answer is needed below to
    // go back.
    const int64_t current = plat::SeekFile(descriptor, 0, 1);
    const int64_t position = plat::SeekFile(descriptor, offset, origin);
    if (position < 0 || position > kLargestFile)
    {
        // Here the platform has already moved beyond what 32 bits can hold, so the old position is
        // restored. A negative result was no move and needs no undoing.
        if (position > kLargestFile && current >= 0)
        {
            plat::SeekFile(descriptor, current, 0);
        }
        newPosition = current < 0 ? 0 : static_cast<uint32_t>(current);
        return false;
    }
    newPosition = static_cast<uint32_t>(position);
    return true;
}

bool cWin32File::Read(void* buffer, uint32_t count, uint32_t& transferred)
{
    size_t got = 0;
    const bool ok = plat::ReadFile(descriptor, buffer, count, got);
    transferred = static_cast<uint32_t>(got);
    return ok;
}

bool cWin32File::Write(const void* buffer, uint32_t count, uint32_t& transferred)
{
    size_t put = 0;
    const bool ok = plat::WriteFile(descriptor, buffer, count, put);
    transferred = static_cast<uint32_t>(put);
    return ok;
}

bool cWin32File::ReadAt(uint64_t offset, void* buffer, uint32_t count, uint32_t& transferred) const
{
    size_t got = 0;
    const bool ok = plat::ReadFileAt(descriptor, offset, buffer, count, got);
    transferred = static_cast<uint32_t>(got);
    return ok;
}

bool cWin32File::SetEnd()
{
    const int64_t position = plat::SeekFile(descriptor, 0, 1);
    return position >= 0 && plat::TruncateFile(descriptor, static_cast<uint64_t>(position));
}

bool cWin32File::Sync()
{
    return plat::SyncFile(descriptor);
}

// cFileStream

cFileStream::cFileStream(const std::string& path, int creation, int access, int share)
{
    cWin32File* opened = new cWin32File;
    int error = 0;
    if (!opened->Open(path, creation, access, share, error))
    {
        delete opened;
        LOGF(2, "Could not open file: %s error: %x", path.c_str(), static_cast<unsigned>(error));
        return;
    }
    file.Reset(opened);
}

cFileStream::~cFileStream() = default;

bool cFileStream::IsEof()
{
    return false;
}

uint32_t cFileStream::GetSize()
{
    return file ? file->GetSize() : 0;
}

// The seek comes first because SetEnd cuts at the current position; if it fails, the length is
// left alone.
bool cFileStream::SetSize(uint32_t size)
{
    if (!file)
    {
        return false;
    }
    uint32_t position = 0;
    return file->Seek(size, 0, position) && file->SetEnd();
}

uint32_t cFileStream::Read(void* buffer, uint32_t count)
{
    if (!file || count == 0)
    {
        return 0;
    }
    uint32_t got = 0;
    // The success flag is dropped, so a caller notices a failure only by a count smaller than it
    // asked for.
    file->Read(buffer, count, got);
    return got;
}

uint32_t cFileStream::Write(const void* buffer, uint32_t count)
{
    if (!file || count == 0)
    {
        return 0;
    }
    uint32_t put = 0;
    file->Write(buffer, count, put);
    return put;
}

uint32_t cFileStream::Seek(int64_t offset, int origin)
{
    if (!file)
    {
        return 0;
    }
    uint32_t position = 0;
    file->Seek(offset, origin, position);
    return position;
}

bool cFileStream::Sync()
{
    return file && file->Sync();
}

void cFileStream::Close()
{
    // With the holder empty, later reads, writes and seeks answer 0.
    file.Release();
}
