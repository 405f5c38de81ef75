// Global memory, COM initialisation and streams over global memory: the contract GDI+ image loading
// relies on (reading, seeking, size, reference counts, freeing the block with the last stream).
#include "engine/core/UIPlatform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Exercises global memory blocks, COM initialisation and IStream objects laid over such blocks.
// The helpers wrap the 64-bit seek structures and build a filled block, which a stream can then
// take over. Streams made with the delete flag own their block, so those tests end with Release
// and no GlobalFree. Exact return values of Release are compared throughout, which makes each test
// account for every reference it takes.
LARGE_INTEGER offset(LONGLONG value) {
    LARGE_INTEGER li;
    li.QuadPart = value;
    return li;
}

// Returns the position Seek reports, and its status through result when given. The position starts
// as a marker value, so a Seek that succeeds without storing one does not pass for a move to 0.
// After a failed Seek, look only at the status.
ULONGLONG seek(IStream* stream, LONGLONG move, DWORD origin, HRESULT* result = nullptr) {
    ULARGE_INTEGER position;
    position.QuadPart = 0xDEADBEEF;
    HRESULT hr = stream->Seek(offset(move), origin, &position);
    if (result)
        *result = hr;
    return position.QuadPart;
}

// Gives null if the allocation fails. No unlock is needed, as fixed memory keeps no lock count.
// The caller owns the block until a stream created with the delete flag takes it.
HGLOBAL fixed_block(const char* bytes, SIZE_T size) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
    if (block)
        std::memcpy(GlobalLock(block), bytes, size);
    return block;
}

TEST(GlobalMemory, MovableBlock_LockCountsAndUnlockReportsLastUnlock) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    auto* first = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[15], 0);
    EXPECT_EQ(GlobalLock(block), first);
    // The low byte of the flags is the lock count, 2 after two locks.
    EXPECT_EQ(GlobalFlags(block) & 0xFF, 2u);
    EXPECT_TRUE(GlobalUnlock(block));
    // GlobalUnlock returns FALSE both on failure and when the count drops to zero. Only the last
    // error tells them apart, so it is first set to a value that the call must replace.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(GlobalHandle(first), block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

// For fixed memory the handle and the address are the same value, so locking and looking up the
// handle both give it back.
TEST(GlobalMemory, FixedBlock_HandleIsThePointer) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(GlobalSize(block), 8u);
    EXPECT_EQ(GlobalHandle(block), block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

// S_FALSE still counts as a successful initialisation and needs its own CoUninitialize; the
// refused mode change does not. Four calls, one refused, leave three to undo.
TEST(ComInit, RepeatedInitialiseReportsFalseAndModeChangeIsRefused) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();
    void* memory = CoTaskMemAlloc(32);
    EXPECT_NE(memory, nullptr);
    CoTaskMemFree(memory);
    CoTaskMemFree(nullptr);
}

TEST(HGlobalStream, NullArguments) {
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, nullptr), E_INVALIDARG);
}

TEST(HGlobalStream, ReadSeekAndStatOverAFixedBlock) {
    const char text[] = "hello, stream";
    // The terminator is left out, so the stream holds 13 bytes.
    const SIZE_T size = sizeof text - 1;
    HGLOBAL block = fixed_block(text, size);
    ASSERT_NE(block, nullptr);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    ASSERT_NE(stream, nullptr);

    STATSTG stat;
    // Filling with 0xCC makes sure that the null name checked below was written by Stat and was
    // not there before.
    std::memset(&stat, 0xCC, sizeof stat);
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
    EXPECT_EQ(stat.cbSize.QuadPart, size);
    EXPECT_EQ(stat.pwcsName, nullptr);

    char buffer[64] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, 5, &read), S_OK);
    EXPECT_EQ(read, 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // A read past the end returns what there is, and success.
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(read, size - 5);
    EXPECT_EQ(std::string(buffer, read), ", stream");
    // At the end of the stream a read still succeeds; zero bytes read is the only sign of the end.
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(read, 0u);

    EXPECT_EQ(seek(stream, 0, STREAM_SEEK_CUR), size);
    // Offsets from the end are negative to move back: 13 - 6 = 7, where "stream" begins.
    EXPECT_EQ(seek(stream, -6, STREAM_SEEK_END), size - 6);
    EXPECT_EQ(stream->Read(buffer, 6, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "stream");
    EXPECT_EQ(seek(stream, 7, STREAM_SEEK_SET), 7u);
    EXPECT_EQ(seek(stream, -2, STREAM_SEEK_CUR), 5u);

    // Seeking before the start fails and leaves the position alone.
    HRESULT hr = S_OK;
    seek(stream, -1, STREAM_SEEK_SET, &hr);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(seek(stream, 0, STREAM_SEEK_CUR), 5u);

    HGLOBAL behind = nullptr;
    EXPECT_EQ(GetHGlobalFromStream(stream, &behind), S_OK);
    EXPECT_EQ(behind, block);
    // This last Release also frees the block, since the stream was created with TRUE.
    EXPECT_EQ(stream->Release(), 0u);
}

// With no block passed in, the stream allocates its own and grows it as writes need.
TEST(HGlobalStream, WriteGrowsTheStreamAndTheBlock) {
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    EXPECT_EQ(stream->Write("abcdef", 6, &written), S_OK);
    EXPECT_EQ(written, 6u);
    // Writing past the end after a seek beyond it extends the stream to cover the write.
    EXPECT_EQ(seek(stream, 10, STREAM_SEEK_SET), 10u);
    EXPECT_EQ(stream->Write("xy", 2, &written), S_OK);
    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    // The size is the end of the furthest write, 10 + 2 = 12. Bytes 6 to 9, which the seek
    // skipped, are not compared below.
    EXPECT_EQ(stat.cbSize.QuadPart, 12u);
    HGLOBAL block = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
    // The block may be larger than the stream's contents, so its size is only a lower limit; Stat
    // gives the exact length.
    EXPECT_GE(GlobalSize(block), 12u);
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, 6), "abcdef");
    EXPECT_EQ(std::string(bytes + 10, 2), "xy");
    GlobalUnlock(block);
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(HGlobalStream, ReferenceCountsAndInterfaces) {
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    EXPECT_EQ(stream->AddRef(), 2u);
    EXPECT_EQ(stream->Release(), 1u);

    struct Case {
        const IID* iid;
        HRESULT expected;
    } cases[] = {{&IID_IUnknown, S_OK}, {&IID_ISequentialStream, S_OK}, {&IID_IStream, S_OK}};
    for (const Case& c : cases) {
        void* object = nullptr;
        EXPECT_EQ(stream->QueryInterface(*c.iid, &object), c.expected);
        EXPECT_NE(object, nullptr);
        if (object) {
            // A successful QueryInterface adds a reference, so releasing it must bring the count
            // back to the one held by stream.
            EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 1u);
        }
    }
    // Starts as a non-null value to prove that a failed query clears the output pointer.
    void* object = reinterpret_cast<void*>(1);
    const IID unknownIid = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(stream->QueryInterface(unknownIid, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(stream->Release(), 0u);
}

// The block is freed with the last stream that uses it (clones included) when asked for, and left to
// the caller otherwise.
TEST(HGlobalStream, DeleteOnReleaseFreesTheBlockWithTheLastClone) {
    for (BOOL deleteOnRelease : {FALSE, TRUE}) {
        SCOPED_TRACE(deleteOnRelease ? "delete on release" : "caller keeps the block");
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
        ASSERT_NE(block, nullptr);
        std::memcpy(GlobalLock(block), "wxyz", 4);
        GlobalUnlock(block);
        IStream* stream = nullptr;
        ASSERT_EQ(CreateStreamOnHGlobal(block, deleteOnRelease, &stream), S_OK);
        // Moved off the start before cloning, so that the clone reading 'x' and not 'w' shows it
        // took over the position.
        EXPECT_EQ(seek(stream, 1, STREAM_SEEK_SET), 1u);
        IStream* clone = nullptr;
        ASSERT_EQ(stream->Clone(&clone), S_OK);
        ASSERT_NE(clone, nullptr);
        // The clone starts where the original was and then moves on its own.
        char c = 0;
        ULONG read = 0;
        EXPECT_EQ(clone->Read(&c, 1, &read), S_OK);
        EXPECT_EQ(c, 'x');
        EXPECT_EQ(seek(stream, 0, STREAM_SEEK_CUR), 1u);
        // Each clone has its own reference count, so the original reaches zero here while the
        // block stays alive for the clone.
        EXPECT_EQ(stream->Release(), 0u);
        EXPECT_EQ(GlobalSize(block), 4u); // the clone still uses it
        EXPECT_EQ(clone->Read(&c, 1, &read), S_OK);
        EXPECT_EQ(c, 'y');
        EXPECT_EQ(clone->Release(), 0u);
        if (deleteOnRelease) {
            SetLastError(0xdeadbeef);
            // The handle is no longer valid once the block is freed, and GlobalSize reports that
            // as 0.
            EXPECT_EQ(GlobalSize(block), 0u);
        } else {
            EXPECT_EQ(GlobalSize(block), 4u);
            EXPECT_EQ(GlobalFree(block), nullptr);
        }
    }
}

} // namespace
