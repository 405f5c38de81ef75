// IStream over a global memory block. Clones share the block (and its size) but keep their own seek
// position; the block is freed with the last stream when the creator asked for delete-on-release.
#include "win32/ole32.h"
#include "win32/kernel32.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Serves COM stream calls from a global memory block. Each stream holds one reference to a shared
// record of the block's handle and size, and adds its own position. Reads and writes lock the
// memory just for the copy, and a write past the end first grows the block through SetSize. Since
// handle and size live in the shared record, growth through one stream is seen by its clones. The
// last stream to go releases the record, which frees the memory if the creator asked for that.
struct SharedBlock {
    std::atomic<ULONG> refs{1};
    HGLOBAL memory = nullptr;
    ULONGLONG size = 0;
    bool deleteOnRelease = false;

    void add_ref() { ++refs; }
    void release() {
        if (--refs == 0) {
            if (deleteOnRelease)
                GlobalFree(memory);
            delete this;
        }
    }
};

// Created with one reference, which belongs to the caller, and deletes itself when the count
// reaches zero. The constructor takes over a reference to the block that its caller already holds.
class HGlobalStream final : public IStream {
public:
    explicit HGlobalStream(SharedBlock* block, ULONGLONG position = 0) : block_(block), position_(position) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the members are gone after the delete.
        ULONG left = --refs_;
        if (!left) {
            block_->release();
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG bytes, ULONG* read) override {
        ULONG done = 0;
        if (read)
            *read = 0;
        if (!buffer && bytes)
            return STG_E_INVALIDPOINTER;
        // Seek may leave the position beyond the end. This test then yields a successful read of
        // zero bytes and keeps the subtraction below from wrapping. With size 10 and position 7, a
        // request for 8 bytes returns 3.
        if (position_ < block_->size && bytes) {
            done = static_cast<ULONG>(std::min<ULONGLONG>(bytes, block_->size - position_));
            const char* data = static_cast<const char*>(GlobalLock(block_->memory));
            if (!data)
                return E_OUTOFMEMORY;
            std::memcpy(buffer, data + position_, done);
            GlobalUnlock(block_->memory);
            position_ += done;
        }
        if (read)
            *read = done;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG bytes, ULONG* written) override {
        if (written)
            *written = 0;
        if (!bytes)
            return S_OK;
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        // The sum is 64 bits wide, so an end beyond 4 GiB shows up in HighPart and SetSize refuses
        // it.
        ULONGLONG end = position_ + bytes;
        if (end > block_->size) {
            ULARGE_INTEGER size;
            size.QuadPart = end;
            if (FAILED(SetSize(size)))
                return STG_E_MEDIUMFULL;
        }
        // Locked only after SetSize, which may have replaced the handle or moved the data.
        char* data = static_cast<char*>(GlobalLock(block_->memory));
        if (!data)
            return STG_E_MEDIUMFULL;
        std::memcpy(data + position_, buffer, bytes);
        GlobalUnlock(block_->memory);
        // Reached only after the copy, so a failed write leaves the position unchanged.
        position_ = end;
        if (written)
            *written = bytes;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        LONGLONG base = 0;
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<LONGLONG>(position_);
            break;
        case STREAM_SEEK_END:
            base = static_cast<LONGLONG>(block_->size);
            break;
        default:
            return STG_E_SEEKERROR;
        }
        // With size 100, a move of -20 from STREAM_SEEK_END gives 80.
        LONGLONG target = base + move.QuadPart;
        // Memory streams address at most 4 GiB; a position outside that leaves the stream where it was.
        if (target < 0 || target > 0xFFFFFFFFLL) {
            if (position)
                position->QuadPart = position_;
            return STG_E_SEEKERROR;
        }
        // A target past the current size is accepted and does not grow the block; a later Write
        // does.
        position_ = static_cast<ULONGLONG>(target);
        if (position)
            position->QuadPart = position_;
        return S_OK;
    }

    // Changes the size for all streams on the block but moves no position, so after shrinking a
    // position may lie beyond the end.
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
        if (size.HighPart)
            return STG_E_MEDIUMFULL;
        if (size.QuadPart == block_->size)
            return S_OK;
        HGLOBAL grown = GlobalReAlloc(block_->memory, static_cast<SIZE_T>(size.QuadPart), GMEM_MOVEABLE);
        if (!grown)
            return E_OUTOFMEMORY;
        // Reallocation may return a different handle, so a handle obtained earlier from
        // GetHGlobalFromStream may no longer be the current one.
        block_->memory = grown;
        block_->size = size.QuadPart;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override {
        if (read)
            read->QuadPart = 0;
        if (written)
            written->QuadPart = 0;
        if (!target)
            return STG_E_INVALIDPOINTER;
        // The request is cut to what is left, so asking for more than that is not an error.
        ULONGLONG available = position_ < block_->size ? block_->size - position_ : 0;
        ULONGLONG count = std::min<ULONGLONG>(bytes.QuadPart, available);
        char chunk[4096];
        ULONGLONG totalRead = 0, totalWritten = 0;
        HRESULT hr = S_OK;
        while (totalRead < count) {
            // With 10000 bytes to copy, the parts are 4096, 4096 and 1808.
            ULONG part = static_cast<ULONG>(std::min<ULONGLONG>(sizeof chunk, count - totalRead));
            ULONG got = 0, put = 0;
            hr = Read(chunk, part, &got);
            if (FAILED(hr) || !got)
                break;
            // Counted before the write, because Read has already moved this stream's position. If
            // the target fails or takes less, the read total exceeds the written one.
            totalRead += got;
            hr = target->Write(chunk, got, &put);
            totalWritten += put;
            if (FAILED(hr) || put != got)
                break;
        }
        if (read)
            read->QuadPart = totalRead;
        if (written)
            written->QuadPart = totalWritten;
        return hr;
    }

    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }

    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        // Clearing everything also leaves the name pointer null, so the caller has no name to
        // free.
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = block_->size;
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override {
        if (!clone)
            return E_INVALIDARG;
        // This reference passes to the clone, whose Release gives it back. The clone starts at the
        // current position and then moves independently.
        block_->add_ref();
        *clone = new HGlobalStream(block_, position_);
        return S_OK;
    }

    HGLOBAL memory() const { return block_->memory; }

private:
    std::atomic<ULONG> refs_{1};
    SharedBlock* block_;
    ULONGLONG position_;
};

} // namespace

HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream) {
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    if (!memory) {
        // Starts empty and grows with the first write.
        memory = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!memory)
            return E_OUTOFMEMORY;
    } else if (GlobalFlags(memory) == GMEM_INVALID_HANDLE) {
        return E_INVALIDARG;
    }
    auto* block = new SharedBlock;
    block->memory = memory;
    // An existing block's content becomes the stream's content, read from position 0.
    block->size = GlobalSize(memory);
    block->deleteOnRelease = deleteOnRelease != FALSE;
    *stream = new HGlobalStream(block);
    return S_OK;
}

// Hands out the handle without giving up ownership: the block may still free it with its last
// stream.
HRESULT WINAPI GetHGlobalFromStream(LPSTREAM stream, HGLOBAL* memory) {
    if (!memory)
        return E_INVALIDARG;
    *memory = nullptr;
    // Null when the stream is null or of another implementation, whose memory cannot be reached
    // here.
    auto* ours = dynamic_cast<HGlobalStream*>(stream);
    if (!ours)
        return E_INVALIDARG;
    *memory = ours->memory();
    return S_OK;
}
