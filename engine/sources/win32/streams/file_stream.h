#pragma once

// Streams over files on disk.
//
// Creation codes: 0 create or truncate, 1 create new, 2 open or create,
// 3 (and any other value) open existing. Access and sharing are bit sets:
// 1 execute (ignored), 2 read, 4 write. Sharing is not enforced here.
// The program uses (3, 2, 2) to load and (0, 6, 2) for the log; its saves
// write a fresh temporary file (CreateFresh) and rename it over the target.

#include <cstdint>
#include <string>

#include "engine/source/core/shared_pointer.h"
#include "engine/sources/win32/streams/stream.h"

// One open file; the destructor closes it.
class cWin32File
{
public:
    // Answers false (with the error number) when the file cannot be opened.
    // Files of 4 GiB or more are refused: every size and position here is
    // 32-bit.
    bool Open(const std::string& path, int creation, int access, int share, int& error);
    // A new file for reading and writing in place of whatever stands at the
    // path (a file or a link is removed, never written through); false with
    // the error number when it cannot be made, also for a folder there.
    bool CreateFresh(const std::string& path, int& error);
    cWin32File() = default;
    ~cWin32File();
    cWin32File(const cWin32File&) = delete;
    cWin32File& operator=(const cWin32File&) = delete;

    bool IsValid() const { return descriptor >= 0; }

    uint32_t GetSize() const;
    // origin 0 from the start, 1 from the current position, any other from
    // the end; false when the position would be invalid (it is then kept).
    bool Seek(int64_t offset, int origin, uint32_t& newPosition);
    bool Read(void* buffer, uint32_t count, uint32_t& transferred);
    bool Write(const void* buffer, uint32_t count, uint32_t& transferred);
    // Reads at an offset without using the file position, so several
    // readers can share one file.
    bool ReadAt(uint64_t offset, void* buffer, uint32_t count, uint32_t& transferred) const;
    // Ends the file at the current position.
    bool SetEnd();
    bool Sync();

    // The system's descriptor, for writers that must not allocate or lock
    // (the crash log).
    int GetDescriptor() const { return descriptor; }

private:
    int descriptor = -1;
};

// Holds the file only while it is open: an unopened file is an empty holder.
using cSharedFile = SharedPointer<cWin32File>;

class cFileStream : public cStream
{
public:
    // Never fails as an object: when the file cannot be opened, the failure
    // is logged at level 2 and every operation does nothing (IsOpen says so).
    cFileStream(const std::string& path, int creation, int access, int share);
    ~cFileStream() override;

    bool IsOpen() const { return static_cast<bool>(file); }

    // Always false: a file is read by its size.
    bool IsEof() override;
    uint32_t GetSize() override;
    // Moves the position to size and ends the file there.
    bool SetSize(uint32_t size) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    // Origins 0, 1 and any other (the true end). A position before the start
    // is refused and the current one answered.
    uint32_t Seek(int64_t offset, int origin) override;

    // Pushes what was written to the disk; false without a file.
    bool Sync();
    // Closes the file now (the holder empties).
    void Close();

    const cSharedFile& GetFile() const { return file; }

private:
    cSharedFile file;
};
