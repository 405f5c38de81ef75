// Recording window procedures and the sequence checker.
#include "msg_seq.h"

#include <cstdio>
#include <cstdlib>

namespace msgseq {
namespace {
// Logs the messages that reach windows of two recording classes and checks them against an
// expected list. The window procedures pass each message to record() and then to DefWindowProcW,
// with depth counters raised so that nested messages can be told apart. flush_messages() publishes
// the MSG it is dispatching, which lets record() separate posted from sent. compare() takes the
// log away and walks it beside the expected entries. All of this state is global and unlocked, so
// the windows and the checks belong on one thread.
std::vector<Msg> g_log;
// A count and not a flag, because DefWindowProcW can re-enter the procedure: WM_CLOSE destroys the
// window, which sends WM_DESTROY. With a flag, the inner return would clear the outer state.
int g_defwinproc_depth = 0;
// Points at the local MSG of flush_messages() and is null outside its DispatchMessageW call.
const MSG* g_dispatching = nullptr;
int g_proc_depth = 0;

LRESULT CALLBACK record_proc_common(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool parent) {
    // Recorded before the default handling, so a message comes ahead of those it causes:
    // WM_WINDOWPOSCHANGED, then WM_SIZE with the defwinproc flag.
    record(window, message, wParam, lParam, parent);
    ++g_proc_depth;
    ++g_defwinproc_depth;
    LRESULT result = DefWindowProcW(window, message, wParam, lParam);
    --g_defwinproc_depth;
    --g_proc_depth;
    return result;
}

LRESULT CALLBACK record_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return record_proc_common(window, message, wParam, lParam, false);
}

LRESULT CALLBACK record_parent_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return record_proc_common(window, message, wParam, lParam, true);
}

// Returns null for a message not listed, and describe() then prints its number in hex.
const char* name_of(UINT message) {
    switch (message) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_MOVE: return "WM_MOVE";
    case WM_SIZE: return "WM_SIZE";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_ENABLE: return "WM_ENABLE";
    case WM_SETTEXT: return "WM_SETTEXT";
    case WM_GETTEXT: return "WM_GETTEXT";
    case WM_PAINT: return "WM_PAINT";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_QUIT: return "WM_QUIT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_ACTIVATEAPP: return "WM_ACTIVATEAPP";
    case WM_SETCURSOR: return "WM_SETCURSOR";
    case WM_MOUSEACTIVATE: return "WM_MOUSEACTIVATE";
    case WM_CHILDACTIVATE: return "WM_CHILDACTIVATE";
    case WM_GETMINMAXINFO: return "WM_GETMINMAXINFO";
    case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
    case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_NCCALCSIZE: return "WM_NCCALCSIZE";
    case WM_NCHITTEST: return "WM_NCHITTEST";
    case WM_NCPAINT: return "WM_NCPAINT";
    case WM_NCACTIVATE: return "WM_NCACTIVATE";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    case WM_TIMER: return "WM_TIMER";
    case WM_PARENTNOTIFY: return "WM_PARENTNOTIFY";
    case WM_CAPTURECHANGED: return "WM_CAPTURECHANGED";
    case WM_STYLECHANGING: return "WM_STYLECHANGING";
    case WM_STYLECHANGED: return "WM_STYLECHANGED";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_NCLBUTTONDOWN: return "WM_NCLBUTTONDOWN";
    case WM_NCLBUTTONDBLCLK: return "WM_NCLBUTTONDBLCLK";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_ENTERSIZEMOVE: return "WM_ENTERSIZEMOVE";
    case WM_EXITSIZEMOVE: return "WM_EXITSIZEMOVE";
    case WM_MOVING: return "WM_MOVING";
    case WM_MOUSELEAVE: return "WM_MOUSELEAVE";
    case WM_MOUSEHOVER: return "WM_MOUSEHOVER";
    case WM_GETICON: return "WM_GETICON";
    case WM_USER: return "WM_USER";
    case WM_APP: return "WM_APP";
    default: return nullptr;
    }
}

// Writes an entry in the field order of Msg, for example { WM_SIZE, sent|defwinproc, 0x0, 0x640064
// }. The optional, wparam and lparam flags only steer the comparison and are not printed.
std::string describe(const Msg& m) {
    char buffer[160];
    const char* name = name_of(m.message);
    std::string flags;
    if (m.flags & sent)
        flags += "sent|";
    if (m.flags & posted)
        flags += "posted|";
    if (m.flags & defwinproc)
        flags += "defwinproc|";
    if (m.flags & parent)
        flags += "parent|";
    // Drops the trailing bar. The check matters because pop_back on an empty string is undefined.
    if (!flags.empty())
        flags.pop_back();
    if (name)
        std::snprintf(buffer, sizeof buffer, "{ %s, %s, 0x%llx, 0x%llx }", name, flags.c_str(),
                      (unsigned long long)m.wParam, (unsigned long long)m.lParam);
    else
        std::snprintf(buffer, sizeof buffer, "{ 0x%04x, %s, 0x%llx, 0x%llx }", m.message, flags.c_str(),
                      (unsigned long long)m.wParam, (unsigned long long)m.lParam);
    return buffer;
}
} // namespace

// Applied while recording, so these messages never enter the log, and a required expected entry
// for one of them could never match.
bool ignored(UINT message) {
    switch (message) {
    case WM_GETICON:
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
    case 0x0093: // WM_UAHINITMENU family
    case 0x0094:
    case 0x0091:
    case 0x0092:
    case 0x031F: // WM_DWMNCRENDERINGCHANGED
    case 0x031E: // WM_DWMCOMPOSITIONCHANGED
    case 0x0060:
    case 0x030F: // WM_QUERYNEWPALETTE
    case 0x0088: // WM_SYNCPAINT
    case 0x02B1: // WM_WTSSESSION_CHANGE
    case 0x0049:
    case 0x004A:
    case WM_SETTINGCHANGE:
        return true;
    default:
        // Registered messages get their numbers at run time, so a fixed expected list could not
        // name them.
        return (message >= 0x0280 && message <= 0x0291) || // IME traffic
               message >= 0xC000;                             // registered messages
    }
}

void clear() { g_log.clear(); }

// The window handle is dropped: messages of all recording windows share one sequence, and only the
// parent flag tells the two classes apart.
void record(HWND, UINT message, WPARAM wParam, LPARAM lParam, bool fromParent) {
    if (ignored(message))
        return;
    Msg m{message, 0, wParam, lParam};
    // Counts as posted only when it is the very message being dispatched and no recording
    // procedure is already running. The depth test keeps an identical message sent from inside a
    // handler from passing as posted.
    bool isPosted = g_dispatching && g_proc_depth == 0 && g_dispatching->message == message &&
                    g_dispatching->wParam == wParam && g_dispatching->lParam == lParam;
    m.flags = isPosted ? posted : sent;
    if (g_defwinproc_depth > 0)
        m.flags |= defwinproc;
    if (fromParent)
        m.flags |= parent;
    g_log.push_back(m);
}

// This is the live log: further messages may invalidate iterators into it, and compare() empties
// it.
const std::vector<Msg>& recorded() { return g_log; }

LPCWSTR recording_class() {
    static bool registered = false;
    // Set only on success, so a failed registration is tried again on the next call. The name is
    // returned either way.
    if (!registered) {
        WNDCLASSW wc = {};
        // Without this style a double click would arrive as a second WM_LBUTTONDOWN. The parent
        // class does not set it.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = record_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = UITEXT("MsgSeqRec");
        registered = RegisterClassW(&wc) != 0;
    }
    return UITEXT("MsgSeqRec");
}

LPCWSTR recording_parent_class() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = record_parent_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = UITEXT("MsgSeqRecParent");
        registered = RegisterClassW(&wc) != 0;
    }
    return UITEXT("MsgSeqRecParent");
}

// Runs until the queue is empty, including messages that handlers post meanwhile. There is no
// TranslateMessage, so a WM_KEYDOWN produces no WM_CHAR.
void flush_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Set only around the dispatch, so messages sent while PeekMessageW runs count as sent.
        g_dispatching = &msg;
        DispatchMessageW(&msg);
        g_dispatching = nullptr;
    }
}

// Returns an empty string on a match, otherwise a description of the first difference. The
// expected array must end with an entry whose message is 0, so WM_NULL cannot be expected.
std::string compare(const Msg* expected, const char* name) {
    std::vector<Msg> actual;
    // Takes the log before checking, so the next sequence starts empty even after a mismatch.
    actual.swap(g_log);
    if (const char* dump = std::getenv("MSGSEQ_DUMP"); dump && *dump == '1') {
        std::printf("--- %s\n", name);
        for (const Msg& m : actual)
            std::printf("    %s,\n", describe(m).c_str());
    }
    size_t i = 0;
    const Msg* e = expected;
    for (; e->message; ++e) {
        if (i < actual.size()) {
            const Msg& a = actual[i];
            // An expected entry with neither sent nor posted accepts both kinds.
            bool kindOk = (e->flags & (sent | posted)) == 0 ||
                          (e->flags & (sent | posted)) == (a.flags & (sent | posted));
            // The defwinproc and parent flags must agree even when absent, while parameters count
            // only if the entry asks for them.
            bool same = a.message == e->message && kindOk &&
                        ((e->flags & defwinproc) == (a.flags & defwinproc)) &&
                        ((e->flags & parent) == (a.flags & parent)) &&
                        (!(e->flags & wparam) || a.wParam == e->wParam) &&
                        (!(e->flags & lparam) || a.lParam == e->lParam);
            if (same) {
                ++i;
                continue;
            }
            // Skips the entry but keeps the message for the next one: with A, optional B, C
            // expected and A, C logged, C is tried again. A matching optional entry does consume
            // its message, and there is no backtracking.
            if (e->flags & optional)
                continue;
            return "item " + std::to_string(e - expected) + ": expected " + describe(*e) + ", got " +
                   describe(a);
        }
        // The log has run out, so only optional entries may remain.
        if (e->flags & optional)
            continue;
        return "item " + std::to_string(e - expected) + ": expected " + describe(*e) + ", got nothing";
    }
    if (i < actual.size())
        return "unexpected extra " + describe(actual[i]);
    return {};
}

} // namespace msgseq
