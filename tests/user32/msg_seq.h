// Message-sequence recording for conformance tests: a recording window procedure logs what it receives
// and ok_sequence compares the log with a table, reporting the table's file and line and the first
// difference. The same tables run on our platform layer and, as a Windows program, under Wine.
#pragma once
#include "engine/core/UIPlatform.h"

#include <string>
#include <vector>

namespace msgseq {

enum Flags : unsigned {
    sent = 0x1,
    posted = 0x2,
    defwinproc = 0x4,
    optional = 0x8,
    wparam = 0x10,
    lparam = 0x20,
    parent = 0x40, // recorded on the parent of the test window
};

struct Msg {
    UINT message;
    unsigned flags;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Messages the engine cannot observe and that both layers may or may not send (IME, icon queries,
// theme and DWM traffic) are never recorded.
bool ignored(UINT message);

void clear();
void record(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool fromParent = false);
const std::vector<Msg>& recorded();

// Registers (once) and returns the class name of the recording class "MsgSeqRec": every message is
// logged and then handed to DefWindowProcW; messages sent while DefWindowProcW runs carry `defwinproc`.
LPCWSTR recording_class();
// A second class without CS_DBLCLKS whose procedure logs with `parent` set, for parents of test windows.
LPCWSTR recording_parent_class();

// Dispatches every message waiting now (no waiting), recording posted ones as `posted`.
void flush_messages();

// Compares the log with `expected` (terminated by a zero message) and clears the log. Returns an empty
// string on success, otherwise the first difference. MSGSEQ_DUMP=1 in the environment prints the log.
std::string compare(const Msg* expected, const char* name);

} // namespace msgseq

#define OK_SEQUENCE(table, name)                                                                         \
    do {                                                                                                \
        std::string diff_ = msgseq::compare(table, name);                                               \
        EXPECT_TRUE(diff_.empty()) << __FILE__ << ":" << __LINE__ << " " << name << ": " << diff_;     \
    } while (0)
