// The cross-process window directory between real processes: a forked child publishes a window and
// records what reaches it; the test process finds it and posts to it.
#include "platform/common/xproc.h"
#include "platform/common/xproc_private.h"
#include "win32/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace xproc = skinwin32::xproc;
using xproc::detail::Datagram;

namespace {

constexpr const char16_t* kClass = u"LoadingMainWnd";
constexpr const char16_t* kTitle = u"Vorlank_879928494";
constexpr UINT kReport = 0x7FFF; // asks the child to report what it received and leave
// Longest single wait in milliseconds. A lost message or a dead child then shows up as a failed
// expectation and not as a hanging test run.
constexpr int kBoundMs = 10000;

// One delivered message. The child writes it to a pipe as raw bytes and the parent reads it back
// with the same layout, so it must stay a plain struct without pointers to owned data.
struct Received {
    uint64_t window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Builds a handle with the process id in the upper 32 bits and the serial in the lower 32: pid 5
// and serial 1 give 0x500000001. The result depends only on its arguments, so parent and child
// compute the same handle independently.
HWND window_of(pid_t pid, uint32_t serial) {
    return reinterpret_cast<HWND>((static_cast<uintptr_t>(pid) << 32) | serial);
}

// True also when the other end hung up, since poll reports that as an event; the read that follows
// then returns 0. A negative descriptor is skipped by poll, so the call waits out the time and
// returns false.
bool wait_readable(int fd, int ms) {
    pollfd waiter{fd, POLLIN, 0};
    return poll(&waiter, 1, ms) == 1;
}

// Writes an entry file the way the directory does, through a descriptor of the folder.
bool write_file_in(const std::string& folder, const std::string& name, const std::string& contents) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool written = fd >= 0 && xproc::detail::write_file_atomically(fd, name, contents);
    if (fd >= 0)
        close(fd);
    return written;
}

// Names starting with a dot are left out, which covers "." and "..". A folder that does not exist
// gives an empty list, the same as an empty folder. Sorting is needed because readdir promises no
// order.
std::vector<std::string> folder_names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* item = readdir(dir))
            if (item->d_name[0] != '.')
                names.push_back(item->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A child process that owns published windows. It records every message delivered to it until it gets
// kReport, then writes the record to the parent and leaves; it also leaves when the parent goes away.
class WindowOwner {
public:
    struct Window {
        uint32_t serial;
        std::u16string className;
        std::u16string title;
    };

    // With `exitAtOnce` the child publishes and then ends without withdrawing anything, as a crash would.
    explicit WindowOwner(std::vector<Window> windows, bool exitAtOnce = false) {
        // Two pipes run from child to parent: one for the ready byte, one for the records. The
        // control pipe runs the other way and never carries data; its hangup is the signal to
        // leave.
        int ready[2], result[2], control[2];
        if (pipe(ready) != 0 || pipe(result) != 0 || pipe(control) != 0)
            abort();
        pid_ = fork();
        if (pid_ == 0) {
            // The child has to drop its copy of the control pipe's write end, or it would keep
            // that pipe open itself and never see the hangup.
            close(ready[0]), close(result[0]), close(control[1]);
            for (const Window& w : windows)
                xproc::publish_window(window_of(getpid(), w.serial), w.className.c_str(), w.title.c_str());
            // A valid wait descriptor shows that publishing worked. The byte is sent after all
            // windows are published, so the parent can search for them as soon as it has read it.
            char ok = xproc::wait_descriptor() >= 0 ? 'R' : 'F';
            (void)!write(ready[1], &ok, 1);
            // _exit runs no exit handlers or static destructors, so nothing gets the chance to
            // withdraw the windows and the files stay behind.
            if (exitAtOnce)
                _exit(0);
            // This call does not return, which keeps the child from running on into the parent's
            // part of the test.
            run_child(result[1], control[0]);
        }
        close(ready[1]), close(result[1]), close(control[0]);
        result_ = result[0];
        control_ = control[1];
        char ok = 0;
        // A timeout, an 'F', and a child that died before writing all end in false. In the last
        // case the closed pipe wakes the wait and read returns 0.
        ready_ = wait_readable(ready[0], kBoundMs) && read(ready[0], &ok, 1) == 1 && ok == 'R';
        close(ready[0]);
    }
    ~WindowOwner() {
        // Closing the control pipe comes before reap(), because the child's poll wakes on the
        // hangup and it leaves. Without that, the waitpid there would block until the child's own
        // time limit ran out.
        close(control_);
        close(result_);
        reap();
    }
    bool ready() const { return ready_; }
    pid_t pid() const { return pid_; }
    HWND window(uint32_t serial) const { return window_of(pid_, serial); }

    // Everything the child received before kReport, in arrival order.
    std::vector<Received> report(uint32_t serial) {
        std::vector<Received> received;
        // The request travels the same way as the messages under test, so it is handled after
        // those this process posted earlier. If the post fails, the result is an empty list, just
        // as for a child that received nothing.
        if (!xproc::post_remote(window(serial), kReport, 0, 0))
            return received;
        Received r;
        // The child exits after writing its records, which closes the pipe; read then returns 0
        // and the loop ends. As the child is gone afterwards, an owner can give its report once.
        while (wait_readable(result_, kBoundMs) && read(result_, &r, sizeof r) == sizeof r)
            received.push_back(r);
        return received;
    }
    // Waits for the child's end without collecting it, so that it stays a zombie.
    bool wait_exited_unreaped() {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) == 0;
    }
    // May be called again, since the pid is cleared after the first time. From then on window() no
    // longer gives the child's handles, so a test that needs one later must take it before
    // reaping.
    void reap() {
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    [[noreturn]] static void run_child(int result, int control) {
        std::vector<Received> received;
        bool done = false;
        while (!done) {
            // The descriptor is asked for again on each turn, so the loop holds no copy that could
            // go stale.
            pollfd waiters[2] = {{xproc::wait_descriptor(), POLLIN, 0}, {control, POLLIN, 0}};
            // Nothing is ever written to the control pipe, so an event on it means that the parent
            // closed its end or died. Ten seconds without any message also end the child.
            if (poll(waiters, 2, kBoundMs) <= 0 || waiters[1].revents)
                break;
            // kReport only sets the flag; the drain in progress may still hand over further
            // messages, and those are recorded too.
            xproc::drain([&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
                if (message == kReport)
                    done = true;
                else
                    received.push_back({reinterpret_cast<uintptr_t>(window), message, wParam, lParam});
                return true;
            });
        }
        // Records are written only after the loop, so a slow reader cannot hold up the receiving.
        // The largest test here sends 200 of them, which at 32 bytes each is 6400 bytes.
        for (const Received& r : received)
            (void)!write(result, &r, sizeof r);
        _exit(0);
    }

    pid_t pid_ = -1;
    int result_ = -1;
    int control_ = -1;
    bool ready_ = false;
};

// Gives each test a fresh folder and points the library to it through the environment, which
// forked children inherit. Tests therefore see neither each other's entries nor those of programs
// running on the machine.
class XprocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/xproc-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The folder itself is not created here. The library does that when it first publishes a
        // window, so before then folder_names() finds nothing.
        folder_ = root_ + "/run";
        setenv("SKINWIN32_RUNTIME_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        // The library's state belongs to the process and would outlive the test, so it is
        // withdrawn first, while the folder still exists and the variable still names it.
        xproc::withdraw_all();
        unsetenv("SKINWIN32_RUNTIME_DIR");
        std::string command = "rm -rf '" + root_ + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    // The socket of this process, once it has published a window.
    std::string own_socket() const {
        // Entry files are named pid.start.suffix, so the pid with its dot must lead the name:
        // "12." does not match the files of process 123. The length check comes before the
        // subtraction, which would wrap around for names shorter than five characters.
        for (const std::string& name : folder_names(folder_))
            if (name.rfind(std::to_string(getpid()) + ".", 0) == 0 && name.size() > 5 &&
                name.compare(name.size() - 5, 5, ".sock") == 0)
                return folder_ + "/" + name;
        return {};
    }
    // Opens a raw sender that bypasses post_remote, so a test can send bytes which the library's
    // own sending side would not produce. Returns -1 when nothing is listening at the path.
    static int connect_to(const std::string& path) {
        int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte less than the array is copied and the struct was zeroed, so the path stays
        // terminated even when it is cut off.
        strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
    // Fills in a message the receiver accepts, with lParam left at zero. Tests start from this and
    // change a single field, so a dropped message can be put down to that field.
    static Datagram valid_datagram(HWND window, UINT message, WPARAM wParam) {
        Datagram d{};
        d.magic = xproc::detail::kMagic;
        d.version = xproc::detail::kVersion;
        d.size = sizeof(Datagram);
        d.window = reinterpret_cast<uintptr_t>(window);
        d.message = message;
        d.wParam = wParam;
        return d;
    }
    // Drains this process's own queue until a message with `marker` arrives (bounded).
    static std::vector<Received> drain_until(UINT marker) {
        std::vector<Received> received;
        bool seen = false;
        while (!seen && wait_readable(xproc::wait_descriptor(), kBoundMs)) {
            xproc::drain([&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
                received.push_back({reinterpret_cast<uintptr_t>(window), message, wParam, lParam});
                seen = seen || message == marker;
                return true;
            });
        }
        return received;
    }

    std::string root_;
    std::string folder_;
};

TEST_F(XprocTest, FindsOtherProcessWindowByClassAndTitleIgnoringCase) {
    // The second window has a Cyrillic letter in its title, so that ignoring case is checked
    // beyond ASCII.
    WindowOwner owner({{1, kClass, kTitle}, {2, u"Other", u"Ж-window"}});
    ASSERT_TRUE(owner.ready());

    // A null class or title matches anything, and when both are given both must match: "Other"
    // with the first window's title finds nothing, although each exists. Names match only as a
    // whole, so "Vorlank" does not find the longer title.
    struct Case {
        const char16_t* className;
        const char16_t* title;
        uint32_t expected; // 0: none
    } cases[] = {
        {kClass, kTitle, 1},       {u"loadingmainwnd", u"VORLANK_879928494", 1},
        {kClass, nullptr, 1},      {nullptr, kTitle, 1},
        {nullptr, u"ж-WINDOW", 2}, {u"other", nullptr, 2},
        {kClass, u"Vorlank", 0},   {u"LoadingMainWn", kTitle, 0},
        {u"Other", kTitle, 0},     {kClass, u"", 0}, // an empty title matches untitled windows only
        {u"", kTitle, 0},
    };
    for (const Case& c : cases) {
        HWND found = xproc::find_window(c.className, c.title, nullptr);
        EXPECT_EQ(found, c.expected ? owner.window(c.expected) : nullptr)
            << "class " << (c.className ? "given" : "null") << ", expected serial " << c.expected;
    }
    EXPECT_TRUE(xproc::is_remote_window(owner.window(1)));
    // Serial 3 was never published. A living process behind the handle is not enough; the window
    // must be in its entry.
    EXPECT_FALSE(xproc::is_remote_window(owner.window(3)));
}

TEST_F(XprocTest, ContinuesSearchAfterGivenWindowAcrossProcesses) {
    WindowOwner first({{1, kClass, kTitle}, {2, kClass, kTitle}});
    // This child also inherits the first owner's control pipe. Locals are destroyed in reverse
    // order, so it is gone before the first owner closes its end and waits for the hangup.
    WindowOwner second({{7, kClass, kTitle}});
    ASSERT_TRUE(first.ready());
    ASSERT_TRUE(second.ready());
    std::vector<HWND> expected = {first.window(1), first.window(2), second.window(7)};
    // The search goes by process id and then by serial. Ids can wrap around between two forks, so
    // the child started second may have the smaller one and come first.
    if (second.pid() < first.pid())
        expected = {second.window(7), first.window(1), first.window(2)};

    std::vector<HWND> found;
    // Each hit is passed back in as the place to continue from. The limit of 10 stops a search
    // that starts over again from looping forever; it would then show as a wrong list.
    for (HWND w = xproc::find_window(kClass, kTitle, nullptr); w && found.size() < 10;
         w = xproc::find_window(kClass, kTitle, w))
        found.push_back(w);
    EXPECT_EQ(found, expected);
}

TEST_F(XprocTest, PostedMessagesArriveInOrderWithTheirParameters) {
    WindowOwner owner({{1, kClass, kTitle}});
    ASSERT_TRUE(owner.ready());
    HWND target = xproc::find_window(kClass, kTitle, nullptr);
    ASSERT_EQ(target, owner.window(1));

    // More than a receiving queue holds at once, so posting also has to wait for room.
    constexpr int kCount = 200;
    // An application message: both parameters travel as they are (a WM_TIMER's lParam would not).
    constexpr UINT kMessage = WM_APP + 13;
    // Each message carries its own number, so a lost, doubled or swapped one is noticed: i = 3
    // sends 12224 and -3. The negative values also show that lParam keeps its sign on the way.
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(xproc::post_remote(target, kMessage, 12221 + i, -i))
            << "post " << i << " error " << GetLastError();
    std::vector<Received> received = owner.report(1);
    ASSERT_EQ(received.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(received[i].window, reinterpret_cast<uintptr_t>(target));
        EXPECT_EQ(received[i].message, kMessage);
        EXPECT_EQ(received[i].wParam, static_cast<WPARAM>(12221 + i));
        EXPECT_EQ(received[i].lParam, static_cast<LPARAM>(-i));
    }
}

TEST_F(XprocTest, DeadProcessIsIgnoredAndItsFilesRemoved) {
    WindowOwner owner({{1, kClass, kTitle}}, /*exitAtOnce=*/true);
    ASSERT_TRUE(owner.ready());
    // Taken now because reap() clears the pid from which the handle is built.
    HWND window = owner.window(1);

    // Still a zombie: ended, not yet collected.
    ASSERT_TRUE(owner.wait_exited_unreaped());
    // A zombie still has its process id, so checking that the id exists would count the owner as
    // alive. The search has to see that it has ended.
    EXPECT_EQ(xproc::find_window(kClass, kTitle, nullptr), nullptr);
    owner.reap();
    EXPECT_FALSE(xproc::is_remote_window(window));
    // A value that no call here sets, so the error checked below must come from the failed post
    // and not from an earlier call.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(xproc::post_remote(window, 0x0113, 12221, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // The child withdrew nothing, so its two files can only have been removed by the lookups
    // above.
    EXPECT_TRUE(folder_names(folder_).empty());
}

TEST_F(XprocTest, EntryOfAReusedPidIsStaleByItsStartTime) {
    // The temporary owner is destroyed at the end of this statement. Its child leaves without
    // withdrawing, so its files stay behind and have to be cleared away along with the ones made
    // below.
    ASSERT_TRUE(WindowOwner({{1, kClass, kTitle}}).ready()); // creates the folder
    // Entries that name living processes (our parent, ourselves) with start times they do not have.
    for (pid_t pid : {getppid(), getpid()}) {
        uint64_t start = xproc::detail::process_start_time(pid);
        ASSERT_NE(start, 0u);
        // The start time in the name tells two processes with the same id apart. If the process
        // started at 5000, the name says 5001, so the entry must count as left over from an
        // earlier owner of that id.
        std::string base = std::to_string(pid) + "." + std::to_string(start + 1);
        std::vector<xproc::detail::WindowRecord> windows = {
            {reinterpret_cast<uintptr_t>(window_of(pid, 1)), kClass, kTitle}};
        ASSERT_TRUE(write_file_in(folder_, base + ".windows", xproc::detail::encode_windows(windows)));
        // An empty plain file is enough to stand for the socket, because the entry is judged by
        // its name and nobody connects to it.
        close(open((folder_ + "/" + base + ".sock").c_str(), O_CREAT | O_WRONLY, 0600));
    }
    EXPECT_EQ(xproc::find_window(kClass, kTitle, nullptr), nullptr);
    // The parent is alive, so only the wrong start time can make this false.
    EXPECT_FALSE(xproc::is_remote_window(window_of(getppid(), 1)));
    EXPECT_TRUE(folder_names(folder_).empty());
}

TEST_F(XprocTest, WithdrawingTheLastWindowRemovesOurFilesAndSocket) {
    HWND a = window_of(getpid(), 1), b = window_of(getpid(), 2);
    // There is nothing to wait on before the first window is published; the socket comes with it.
    EXPECT_EQ(xproc::wait_descriptor(), -1);
    xproc::publish_window(a, kClass, kTitle);
    xproc::publish_window(b, u"Second", u"");
    EXPECT_GE(xproc::wait_descriptor(), 0);
    EXPECT_EQ(folder_names(folder_).size(), 2u); // .windows and .sock
    // Our own windows are not "remote".
    EXPECT_EQ(xproc::find_window(kClass, kTitle, nullptr), nullptr);

    xproc::withdraw_window(a);
    // One window is still published, so the socket must stay open to receive for it.
    EXPECT_GE(xproc::wait_descriptor(), 0);
    xproc::withdraw_window(a); // twice is harmless
    xproc::withdraw_window(b);
    EXPECT_EQ(xproc::wait_descriptor(), -1);
    EXPECT_TRUE(folder_names(folder_).empty());
}

TEST_F(XprocTest, MalformedForeignAndOversizedDatagramsAreDropped) {
    HWND mine = window_of(getpid(), 1);
    xproc::publish_window(mine, kClass, kTitle);
    int fd = connect_to(own_socket());
    ASSERT_GE(fd, 0);

    // The five bad messages are numbered 1 to 5, so if one gets through, the recorded number tells
    // which.
    Datagram wrongMagic = valid_datagram(mine, 1, 1);
    wrongMagic.magic ^= 1;
    Datagram wrongVersion = valid_datagram(mine, 2, 2);
    wrongVersion.version = 99;
    Datagram wrongSize = valid_datagram(mine, 3, 3);
    wrongSize.size = 41;
    // Well formed and for this process, but serial 2 was never published here.
    Datagram notOurs = valid_datagram(window_of(getpid(), 2), 4, 4);
    Datagram nullWindow = valid_datagram(nullptr, 5, 5);
    // Starts with a complete message and goes on with zeros to 200 bytes, so a receiver that
    // looked only at the first part would find a valid header.
    unsigned char oversized[200] = {};
    memcpy(oversized, &notOurs, sizeof notOurs);
    const unsigned char garbage[3] = {1, 2, 3};

    ASSERT_EQ(send(fd, garbage, sizeof garbage, 0), 3);
    // An empty datagram makes the receive call return 0, as end of file does on a stream. The
    // receiver must go on reading after it, or the marker below would not arrive.
    ASSERT_EQ(send(fd, "", 0, 0), 0);
    ASSERT_EQ(send(fd, oversized, sizeof oversized, 0), static_cast<ssize_t>(sizeof oversized));
    for (const Datagram* d : {&wrongMagic, &wrongVersion, &wrongSize, &notOurs, &nullWindow})
        ASSERT_EQ(send(fd, d, sizeof *d, 0), static_cast<ssize_t>(sizeof *d));
    // A datagram that smuggles a descriptor along is dropped and the descriptor not kept.
    {
        int passed = open("/dev/null", O_RDONLY);
        // The control buffer is read through a cmsghdr pointer and so needs that alignment.
        // CMSG_SPACE counts the padding after the data, while cmsg_len further down is given
        // without it.
        alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(int))] = {};
        iovec vector{const_cast<unsigned char*>(garbage), 3};
        msghdr message{};
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        memcpy(CMSG_DATA(c), &passed, sizeof passed);
        ASSERT_EQ(sendmsg(fd, &message, 0), 3);
        // The datagram holds its own reference to the open file, so closing our descriptor right
        // after sending does not change what the receiver gets.
        close(passed);
    }
    Datagram marker = valid_datagram(mine, 0x0113, 12221);
    ASSERT_EQ(send(fd, &marker, sizeof marker, 0), static_cast<ssize_t>(sizeof marker));
    close(fd);

    std::vector<Received> received = drain_until(0x0113);
    // Only the marker came through: the nine datagrams sent before it were dropped, and none of
    // them stopped the receiving.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].window, reinterpret_cast<uintptr_t>(mine));
    EXPECT_EQ(received[0].wParam, 12221u);
}

TEST_F(XprocTest, DatagramFromAnotherUserIsDropped) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to send as another user";
    HWND mine = window_of(getpid(), 1);
    xproc::publish_window(mine, kClass, kTitle);
    // Connected while still privileged; the credentials that count are those of the sending moment.
    int fd = connect_to(own_socket());
    ASSERT_GE(fd, 0);
    pid_t child = fork();
    if (child == 0) {
        Datagram forged = valid_datagram(mine, 0x0113, 1);
        // Only the child gives up its rights; the test process stays root. The socket was
        // connected by the parent, so the send is the first thing done as the other user.
        bool sent = setuid(65534) == 0 && send(fd, &forged, sizeof forged, 0) == sizeof forged;
        _exit(sent ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Shows that the message really was sent. Otherwise the test would also pass if the child had
    // failed before sending.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The same message number as the forged one, from the right user. Only wParam tells them
    // apart, so 2 in the single record means that the forged message did not arrive.
    Datagram marker = valid_datagram(mine, 0x0113, 2);
    ASSERT_EQ(send(fd, &marker, sizeof marker, 0), static_cast<ssize_t>(sizeof marker));
    close(fd);

    std::vector<Received> received = drain_until(0x0113);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].wParam, 2u);
}

TEST_F(XprocTest, RuntimeFolderThatIsALinkOrTooOpenIsHandledSafely) {
    std::string real = root_ + "/real";
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    std::string link = root_ + "/link";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    setenv("SKINWIN32_RUNTIME_DIR", link.c_str(), 1);
    // The link leads to a folder that would be accepted under its own name, so the refusal is due
    // to the link alone. Nothing may be written through it.
    xproc::publish_window(window_of(getpid(), 1), kClass, kTitle);
    EXPECT_EQ(xproc::wait_descriptor(), -1);
    EXPECT_TRUE(folder_names(real).empty());
    EXPECT_EQ(xproc::find_window(kClass, kTitle, nullptr), nullptr);

    // A folder of ours that others may enter is left as it is; a private folder inside it is used.
    std::string open = root_ + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    // mkdir applies the umask to its mode, so the wide permissions have to be set in a second
    // step.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    setenv("SKINWIN32_RUNTIME_DIR", open.c_str(), 1);
    xproc::publish_window(window_of(getpid(), 1), kClass, kTitle);
    EXPECT_GE(xproc::wait_descriptor(), 0);
    struct stat info {};
    ASSERT_EQ(stat(open.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0777u);
    EXPECT_EQ(folder_names(open), std::vector<std::string>{"skinwin32-" + std::to_string(geteuid())});
    xproc::withdraw_all();

    // A folder we create is ours to set to 0700, whatever the umask left of it.
    std::string made = root_ + "/made";
    // With this mask a plain mkdir with 0700 leaves only 0500, a folder that an ordinary owner
    // cannot write to. The check for 0700 below therefore passes only if the mode is set
    // explicitly after creation.
    mode_t old = umask(0277);
    setenv("SKINWIN32_RUNTIME_DIR", made.c_str(), 1);
    xproc::publish_window(window_of(getpid(), 1), kClass, kTitle);
    // The mask holds for the whole process, so it is put back before anything else creates files.
    umask(old);
    EXPECT_GE(xproc::wait_descriptor(), 0);
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    xproc::withdraw_all();

    if (geteuid() == 0) {
        // Folders of another user are refused, shared or not, and stay as they are.
        for (mode_t mode : {0700, 01777}) {
            // The number is printed in decimal, which gives the folders foreign448 and
            // foreign1023; all that matters is that the names differ.
            std::string foreign = root_ + "/foreign" + std::to_string(mode);
            ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
            ASSERT_EQ(chmod(foreign.c_str(), mode), 0);
            ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
            setenv("SKINWIN32_RUNTIME_DIR", foreign.c_str(), 1);
            xproc::publish_window(window_of(getpid(), 1), kClass, kTitle);
            EXPECT_EQ(xproc::wait_descriptor(), -1) << std::oct << mode;
            EXPECT_TRUE(folder_names(foreign).empty()) << std::oct << mode;
            ASSERT_EQ(stat(foreign.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, mode);
        }
    }
}

// A process that cannot register its windows says so once, with the full path and the system's reason:
// a launcher waiting for its window would otherwise wait in silence.
TEST_F(XprocTest, RegistrationTroubleIsSaidOnceWithTheFullPathAndTheReason) {
    // The same name the library builds for its own files, worked out beforehand so that the path
    // can be blocked and the message predicted in full.
    const std::string base = std::to_string(getpid()) + "." + std::to_string(xproc::detail::own_start_time());
    const std::string taken = root_ + "/taken";
    ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
    // A directory with the socket's name makes bind fail with "Address already in use", while the
    // folder around it is perfectly usable.
    ASSERT_EQ(mkdir((taken + "/" + base + ".sock").c_str(), 0700), 0); // where our socket would go
    // The library creates only the last part of the path. Here the level above is missing too, so
    // mkdir fails.
    const std::string missing = root_ + "/missing/run";
    const std::string cannotMeet = "; windows of this process and of other processes cannot find each other";
    const struct {
        std::string folder;
        std::string line;
    } cases[] = {
        {taken, "other processes cannot find this process's windows: cannot bind " + taken + "/" + base +
                    ".sock: Address already in use"},
        {missing, "cannot create " + missing + ": No such file or directory" + cannotMeet},
        {"run", "refusing SKINWIN32_RUNTIME_DIR=\"run\": not an absolute path" + cannotMeet},
        // The value is quoted with escapes: it never makes a second line.
        {"run\nskinwin32: \x1b[2Kforged",
         "refusing SKINWIN32_RUNTIME_DIR=\"run\\nskinwin32: \\x1b[2Kforged\": not an absolute path" +
             cannotMeet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        setenv("SKINWIN32_RUNTIME_DIR", c.folder.c_str(), 1);
        testing::internal::CaptureStderr();
        // Publishing twice must still give one line, since the whole captured text is compared
        // below.
        for (uint32_t serial : {1u, 2u})
            xproc::publish_window(window_of(getpid(), serial), kClass, kTitle);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "skinwin32: window directory: " + c.line + "\n");
        EXPECT_EQ(xproc::wait_descriptor(), -1);
        // Lets the next case start from nothing, so that it runs into its own trouble and reports
        // it.
        xproc::withdraw_all();
    }
}

TEST_F(XprocTest, MalformedEntryFilesOfLiveProcessesAreIgnored) {
    WindowOwner owner({{1, kClass, kTitle}});
    ASSERT_TRUE(owner.ready());
    // The real id and start time of the parent make the entry count as live, so the outcome
    // depends on the contents alone.
    std::string base =
        std::to_string(getppid()) + "." + std::to_string(xproc::detail::process_start_time(getppid()));
    // Each text breaks one rule: a missing header, a cut-off last line, a handle that is no hex
    // number, a null handle, a missing title, an unknown escape. The last one parses, but handle 1
    // has 0 in its upper half, which is not the parent's process id.
    const char* texts[] = {
        "",
        "not an entry\n",
        "skinwin32-windows 1\n1\tLoadingMainWnd\tVorlank_879928494", // torn: no final newline
        "skinwin32-windows 1\nzz\tLoadingMainWnd\tVorlank_879928494\n",
        "skinwin32-windows 1\n0\tLoadingMainWnd\tVorlank_879928494\n",
        "skinwin32-windows 1\n1\tLoadingMainWnd\n",
        "skinwin32-windows 1\n1\tLoading\\qMainWnd\tVorlank_879928494\n",
        // Well formed, but the handle names another process.
        "skinwin32-windows 1\n1\tLoadingMainWnd\tVorlank_879928494\n",
    };
    for (const char* text : texts) {
        // Every round replaces the same file, so a single bad entry sits beside the good one.
        ASSERT_TRUE(write_file_in(folder_, base + ".windows", text));
        // A bad entry must not end the search, whichever process is looked at first: the real
        // window is found, and going on from it finds nothing more.
        EXPECT_EQ(xproc::find_window(kClass, kTitle, nullptr), owner.window(1)) << text;
        EXPECT_EQ(xproc::find_window(kClass, kTitle, owner.window(1)), nullptr) << text;
    }
}

// A file that cannot be opened gives an empty string. That differs from the decoy texts, so the
// comparisons also notice a deleted file.
std::string read_text(const std::string& path) {
    std::string text;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        fclose(f);
    }
    return text;
}

// Returns void because ASSERT_NE needs that. A failure leaves only this helper, and the calling
// test runs on.
void write_text(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

std::string own_entry_base() {
    return std::to_string(getpid()) + "." + std::to_string(xproc::detail::process_start_time(getpid()));
}

TEST_F(XprocTest, UnsafeSystemMessagesFromOutsideAreDropped) {
    HWND mine = window_of(getpid(), 1);
    xproc::publish_window(mine, kClass, kTitle);
    int fd = connect_to(own_socket());
    ASSERT_GE(fd, 0);
    // Not zero and wider than 32 bits, so a value that was cleared or cut off on the way can be
    // told from one that arrived whole.
    constexpr int64_t kForged = 0x4141414141;
    // Each row sends one message number and says whether it may arrive and with what lParam. A
    // WM_TIMER gets through with its lParam set to 0, whereas WM_USER + 5 keeps all of it.
    struct Case {
        UINT message;
        WPARAM wParam;
        int64_t lParam;
        bool arrives;
        int64_t lParamAfter; // what arrives of lParam
    } cases[] = {
        {WM_SETTEXT, 0, kForged, false, 0},
        {WM_GETTEXT, 64, kForged, false, 0},
        {WM_NCCREATE, 0, kForged, false, 0},
        {WM_CREATE, 0, kForged, false, 0},
        {WM_WINDOWPOSCHANGING, 0, kForged, false, 0},
        {WM_WINDOWPOSCHANGED, 0, kForged, false, 0},
        {WM_GETMINMAXINFO, 0, kForged, false, 0},
        {WM_NCCALCSIZE, 1, kForged, false, 0},
        {WM_NOTIFY, 1, kForged, false, 0},
        {WM_NCDESTROY, 0, 0, false, 0},
        {WM_DESTROY, 0, 0, false, 0},
        {WM_QUIT, 0, 0, false, 0},
        {WM_CLOSE, 0, 0, false, 0},
        {WM_PAINT, 0, 0, false, 0},
        {WM_ERASEBKGND, kForged, 0, false, 0},
        {WM_COMMAND, 1, kForged, false, 0},
        {WM_SYSCOMMAND, 0xF060, 0, false, 0},
        {0x10000, 0, 0, false, 0}, // beyond any message number an application may use
        {WM_NULL, 3, 4, true, 4},
        // The countdown tick; whatever lParam says, it names no procedure of this process.
        {WM_TIMER, 12221, kForged, true, 0},
        {WM_USER + 5, 6, kForged, true, kForged},
        {0xC123, 7, 8, true, 8},
    };
    for (const Case& c : cases) {
        Datagram d = valid_datagram(mine, c.message, c.wParam);
        d.lParam = c.lParam;
        ASSERT_EQ(send(fd, &d, sizeof d, 0), static_cast<ssize_t>(sizeof d)) << c.message;
        // The receiving queue is short: take what arrived before sending more.
        std::vector<Received> received;
        // No waiting is needed: a local datagram is in the receiver's queue by the time send
        // returns. The loop goes on until the queue is empty, as one drain need not take
        // everything.
        while (wait_readable(xproc::wait_descriptor(), 0))
            xproc::drain([&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
                received.push_back({reinterpret_cast<uintptr_t>(window), message, wParam, lParam});
                return true;
            });
        if (!c.arrives) {
            // This check needs no marker, because a message that was let through would already
            // have been drained above.
            EXPECT_TRUE(received.empty()) << std::hex << c.message;
            continue;
        }
        ASSERT_EQ(received.size(), 1u) << std::hex << c.message;
        EXPECT_EQ(received[0].message, c.message);
        EXPECT_EQ(received[0].wParam, c.wParam);
        EXPECT_EQ(received[0].lParam, static_cast<LPARAM>(c.lParamAfter)) << std::hex << c.message;
    }
    close(fd);
}

// --- through the message queue of a real window ---

int g_forgedTimerProcCalls = 0;
void CALLBACK forged_timer_proc(HWND, UINT, UINT_PTR, DWORD) {
    ++g_forgedTimerProcCalls;
}

// Shared between the tests and the window procedure, which gets no pointer to the fixture and so
// has to find its settings in a global.
struct WindowLog {
    std::vector<MSG> seen;
    bool recording = false;
    int workPerMessageUs = 0; // what a real window spends on each message, spent busily
};
WindowLog g_log;

LRESULT CALLBACK logging_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_log.workPerMessageUs) {
        // Spins instead of sleeping, because a sleep of some microseconds can last far longer than
        // asked and would change the load the test wants.
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(g_log.workPerMessageUs);
        while (std::chrono::steady_clock::now() < until)
            ;
    }
    if (g_log.recording) {
        g_log.seen.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
        // Unsafe messages that got this far are only recorded, so the test fails instead of crashing.
        if (message != WM_NULL && message != WM_TIMER && message < WM_USER)
            return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class XprocQueueTest : public XprocTest {
protected:
    void SetUp() override {
        XprocTest::SetUp();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = logging_proc;
        wc.lpszClassName = u"XprocQueueClass";
        // The result is not checked. The class is never unregistered, so for later tests it exists
        // already, and the window below needs no more than that.
        RegisterClassW(&wc);
        // Creating the window also publishes it to other processes, which is why the tests can use
        // own_socket() without calling publish_window.
        window_ = CreateWindowExW(0, u"XprocQueueClass", kTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // The log is reset only now, because creating the window already sends messages to its
        // procedure and those must not count.
        g_log = WindowLog{};
        g_log.recording = true;
    }
    void TearDown() override {
        // Recording stops first, so that the messages of the destruction get their default
        // handling instead of being swallowed by the log.
        g_log.recording = false;
        DestroyWindow(window_);
        MSG msg;
        // The queue belongs to the thread and not to the window, so what is left over is removed
        // here and cannot reach the next test.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ;
        // The folder goes last, after the window that was published in it.
        XprocTest::TearDown();
    }
    // Runs the message loop until `done` says so or the guard timer ends it. False on the guard.
    template <typename Done> bool run_until(Done done, UINT guardMs = kBoundMs) {
        // A timer without a window wakes GetMessageW even when nothing else arrives. Its messages
        // carry a null window and this id, which is how the loop below recognises it.
        UINT_PTR guard = SetTimer(nullptr, 0, guardMs, nullptr);
        MSG msg;
        bool reached = false;
        // The condition is checked before waiting, so a state that is already reached returns at
        // once instead of blocking.
        while (!(reached = done())) {
            BOOL r = GetMessageW(&msg, nullptr, 0, 0);
            // 0 means WM_QUIT and -1 an error. Both end the loop with false, so a forged WM_QUIT
            // that got through would fail the test.
            if (r <= 0)
                break;
            if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == guard)
                break;
            DispatchMessageW(&msg);
        }
        KillTimer(nullptr, guard);
        return reached;
    }
    HWND window_ = nullptr;
};

TEST_F(XprocQueueTest, ForgedMessagesNeitherCallTimerProceduresNorEndTheWindow) {
    constexpr UINT_PTR kTimerId = 77;
    // The timer is really running, so a forged tick with its id matches a live timer. Its period
    // is ten minutes, so any call of the procedure must come from the forged message.
    ASSERT_TRUE(SetTimer(window_, kTimerId, 600000, forged_timer_proc)); // never due during the test
    g_forgedTimerProcCalls = 0;
    const char16_t* otherTitle = u"changed from outside";
    int fd = connect_to(own_socket());
    ASSERT_GE(fd, 0);
    struct Forged {
        UINT message;
        WPARAM wParam;
        int64_t lParam;
    } forged[] = {
        // Names the live timer's own procedure, as a process running the same program could.
        {WM_TIMER, kTimerId, static_cast<int64_t>(reinterpret_cast<intptr_t>(&forged_timer_proc))},
        {WM_SETTEXT, 0, static_cast<int64_t>(reinterpret_cast<intptr_t>(otherTitle))},
        {WM_NCDESTROY, 0, 0},
        {WM_DESTROY, 0, 0},
        {WM_QUIT, 0, 0},
        {WM_CLOSE, 0, 0},
        {WM_APP + 1, 0, 0}, // the marker: everything before it has been handled
    };
    for (const Forged& f : forged) {
        Datagram d = valid_datagram(window_, f.message, f.wParam);
        d.lParam = f.lParam;
        ASSERT_EQ(send(fd, &d, sizeof d, 0), static_cast<ssize_t>(sizeof d));
    }
    close(fd);
    ASSERT_TRUE(run_until([] {
        return std::any_of(g_log.seen.begin(), g_log.seen.end(),
                           [](const MSG& m) { return m.message == WM_APP + 1; });
    }));
    // Reading the title sends messages to the window, and while recording is on the procedure logs
    // those and returns 0 without an answer. It must be off before the checks below.
    g_log.recording = false;
    EXPECT_EQ(g_forgedTimerProcCalls, 0);
    EXPECT_TRUE(IsWindow(window_));
    WCHAR title[64] = {};
    GetWindowTextW(window_, title, 64);
    EXPECT_EQ(std::u16string(title), std::u16string(kTitle));
    // Keeps the system messages and the marker. Of the six forged ones only the WM_TIMER may be
    // left, and the loop below shows that it lost the procedure address in its lParam.
    std::vector<UINT> messages;
    for (const MSG& m : g_log.seen)
        if (m.message < WM_USER || m.message == WM_APP + 1)
            messages.push_back(m.message);
    EXPECT_EQ(messages, (std::vector<UINT>{WM_TIMER, WM_APP + 1}));
    for (const MSG& m : g_log.seen) {
        if (m.message == WM_TIMER) {
            EXPECT_EQ(m.lParam, 0);
        }
    }
}

// Another process posts through the real sending side until a post fails.
struct PostResult {
    int accepted;
    DWORD error;
};

TEST_F(XprocQueueTest, PostsFromOutsideFailWithQuotaWhileTheQueueIsFull) {
    // Fills the queue to this count with local posts before the other process starts, so that it
    // meets a full queue from its first post on.
    constexpr int kQuota = 10000;
    int accepted = 0;
    while (accepted < kQuota && PostMessageW(window_, WM_USER, 0, 0))
        ++accepted;
    ASSERT_EQ(accepted, kQuota);
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    HWND target = window_;
    pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        PostResult r{0, ERROR_SUCCESS};
        // The limit of 2000 ends the child even if no post ever fails; the parent then sees the
        // full count and reports it. Some posts may succeed at first, since the socket can hold a
        // few messages.
        while (r.accepted < 2000 && xproc::post_remote(target, WM_NULL, 0, 0))
            ++r.accepted;
        // Read straight after the failed post, before another call can change it.
        r.error = r.accepted < 2000 ? GetLastError() : ERROR_SUCCESS;
        (void)!write(result[1], &r, sizeof r);
        _exit(0);
    }
    // Without this close, a child that died early would leave the pipe open and the parent would
    // only notice by timeout.
    close(result[1]);
    // Keep the queue working (with a filter that takes nothing) while the other process posts.
    PostResult r{-1, 0};
    MSG msg;
    for (;;) {
        PeekMessageW(&msg, nullptr, WM_APP + 9, WM_APP + 9, PM_REMOVE);
        pollfd waiters[2] = {{result[0], POLLIN, 0}, {xproc::wait_descriptor(), POLLIN, 0}};
        // Ends when the child has reported or died, or when nothing at all has happened for the
        // time limit. In the last two cases the read below fails the test.
        if (poll(waiters, 2, kBoundMs) <= 0 || waiters[0].revents)
            break;
    }
    ASSERT_EQ(read(result[0], &r, sizeof r), static_cast<ssize_t>(sizeof r));
    close(result[0]);
    waitpid(child, nullptr, 0);
    EXPECT_LT(r.accepted, 2000);
    EXPECT_EQ(r.error, static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    // What was accepted arrives once the queue makes room, after what was there before.
    int local = 0, remote = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_USER) {
            // No message from outside may overtake the local ones that were queued before it.
            EXPECT_EQ(remote, 0);
            ++local;
        } else if (msg.message == WM_NULL) {
            ++remote;
        }
    }
    EXPECT_EQ(local, kQuota);
    // An accepted post is a promise: each one must arrive, and one that was refused must not turn
    // up later.
    EXPECT_EQ(remote, r.accepted);
}

TEST_F(XprocQueueTest, FloodOfPostsFromOutsideLeavesTimersAndTicksTheirTurn) {
    constexpr UINT_PTR kOwnTimer = 5;
    constexpr int kTicks = 6;
    ASSERT_TRUE(SetTimer(window_, kOwnTimer, 10, nullptr));
    // Looked up before the fork, because own_socket() searches by the calling process's id and
    // would find nothing in the child.
    std::string socket = own_socket();
    ASSERT_FALSE(socket.empty());
    HWND target = window_;
    pid_t child = fork();
    if (child == 0) {
        int fd = connect_to(socket);
        Datagram flood = valid_datagram(target, WM_NULL, 0);
        Datagram tick = valid_datagram(target, WM_TIMER, 12221);
        // Floods as fast as the socket takes it until ended, with the six ticks among the first posts.
        for (long sent = 0; fd >= 0; ++sent) {
            // The ticks are posts 999, 1999 and so on up to 5999, which makes six. Each has many
            // flood messages in front of it.
            const Datagram& d = sent % 1000 == 999 && sent / 1000 < kTicks ? tick : flood;
            if (send(fd, &d, sizeof d, 0) != static_cast<ssize_t>(sizeof d))
                break;
        }
        _exit(0);
    }
    g_log.recording = false;
    // At 20 microseconds per message the window works more slowly than the child can send, so the
    // flood keeps up its pressure on the queue.
    g_log.workPerMessageUs = 20;
    // The guard ends the flood, so that a starved loop still ends and the test reports it.
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;
    // Atomic because the message loop reads it without taking the lock that guards `finished`.
    std::atomic<bool> guardFired{false};
    std::thread guard([&] {
        std::unique_lock<std::mutex> hold(lock);
        // False only if the time ran out while `finished` was still unset, so a test that ends in
        // time does not trip the guard.
        if (!changed.wait_for(hold, std::chrono::milliseconds(kBoundMs), [&] { return finished; })) {
            guardFired = true;
            kill(child, SIGKILL);
        }
    });
    int ownTimers = 0, ticks = 0;
    MSG msg;
    // After the guard has ended the flood, the 10 ms timer still makes GetMessageW return, so the
    // loop gets to see guardFired.
    while ((ownTimers < 3 || ticks < kTicks) && !guardFired && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Own timer and posted ticks are the same message for the same window; only the id in
        // wParam separates them.
        if (msg.message == WM_TIMER && msg.hwnd == window_ && msg.wParam == kOwnTimer)
            ++ownTimers;
        if (msg.message == WM_TIMER && msg.hwnd == window_ && msg.wParam == 12221)
            ++ticks;
        DispatchMessageW(&msg);
    }
    bool starved = guardFired;
    {
        std::lock_guard<std::mutex> hold(lock);
        // Set under the lock, so the change cannot fall between the guard's check and its going to
        // sleep, where the notification would be lost.
        finished = true;
    }
    changed.notify_all();
    guard.join();
    // Harmless if the guard has already killed the child: until waitpid collects it, its id cannot
    // pass to another process.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    g_log.workPerMessageUs = 0;
    KillTimer(window_, kOwnTimer);
    EXPECT_FALSE(starved) << "own timer fired " << ownTimers << " times, " << ticks << " ticks arrived";
    EXPECT_GE(ownTimers, 3);
    // Exactly six: posted ticks are neither lost in the flood nor merged into one, as a window's
    // own timer messages may be.
    EXPECT_EQ(ticks, kTicks);
}

// --- the runtime folder ---

TEST_F(XprocTest, SharedFolderIsLeftAloneAndAPrivateFolderIsUsedInside) {
    std::string shared = root_ + "/shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    setenv("SKINWIN32_RUNTIME_DIR", shared.c_str(), 1);
    // Files of others whose names look like entries: a stale one, and one with this process's names.
    uint64_t parentStart = xproc::detail::process_start_time(getppid());
    // In a private folder the first pair would be cleared away as stale and the second overwritten
    // by our own entry. In a shared folder both must be left alone.
    std::vector<std::string> decoys = {
        std::to_string(getppid()) + "." + std::to_string(parentStart + 1) + ".windows",
        std::to_string(getppid()) + "." + std::to_string(parentStart + 1) + ".sock",
        own_entry_base() + ".windows",
        own_entry_base() + ".sock",
    };
    for (const std::string& name : decoys)
        write_text(shared + "/" + name, "not yours: " + name);

    xproc::publish_window(window_of(getpid(), 1), kClass, kTitle);
    EXPECT_GE(xproc::wait_descriptor(), 0);
    // Forked after this process has published, so the child starts with a copy of that state and
    // must still register under its own id. It also has to settle on the same private folder to be
    // found.
    WindowOwner owner({{1, kClass, kTitle}});
    ASSERT_TRUE(owner.ready());
    EXPECT_EQ(xproc::find_window(kClass, kTitle, nullptr), owner.window(1));
    EXPECT_TRUE(xproc::post_remote(owner.window(1), WM_TIMER, 12221, 0));
    std::vector<Received> received = owner.report(1);
    ASSERT_EQ(received.size(), 1u);
    xproc::withdraw_all();

    struct stat info {};
    ASSERT_EQ(stat(shared.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 01777u);
    for (const std::string& name : decoys)
        EXPECT_EQ(read_text(shared + "/" + name), "not yours: " + name);
    std::string mine = shared + "/skinwin32-" + std::to_string(geteuid());
    ASSERT_EQ(lstat(mine.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());

    // A private folder that is not what it should be is refused, never adopted or changed.
    ASSERT_EQ(chmod(mine.c_str(), 0755), 0);
    xproc::publish_window(window_of(getpid(), 1), kClass, kTitle);
    EXPECT_EQ(xproc::wait_descriptor(), -1);
    ASSERT_EQ(lstat(mine.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

TEST_F(XprocTest, FolderSwappedForALinkWhileRunningKeepsOurFilesInTheOriginal) {
    xproc::publish_window(window_of(getpid(), 1), kClass, kTitle);
    ASSERT_GE(xproc::wait_descriptor(), 0);
    ASSERT_EQ(folder_names(folder_).size(), 2u);

    // The folder is moved aside and its name becomes a link to a folder holding files with our names.
    std::string moved = root_ + "/moved";
    std::string decoy = root_ + "/decoy";
    // A descriptor of a folder stays valid when the folder is renamed. Files handled through it
    // end up in the moved folder, while the old path now leads to the decoys.
    ASSERT_EQ(rename(folder_.c_str(), moved.c_str()), 0);
    ASSERT_EQ(mkdir(decoy.c_str(), 0700), 0);
    ASSERT_EQ(symlink(decoy.c_str(), folder_.c_str()), 0);
    std::vector<std::string> decoys = {own_entry_base() + ".windows", own_entry_base() + ".sock",
                                       own_entry_base() + ".windows.tmp"};
    for (const std::string& name : decoys)
        write_text(decoy + "/" + name, "decoy");

    // Each step from here would touch the decoys if it used the path: rewriting the entry, adding
    // a window, withdrawing one, and removing the files.
    xproc::publish_window(window_of(getpid(), 1), kClass, u"renamed"); // rewrites our entry
    xproc::publish_window(window_of(getpid(), 2), kClass, kTitle);
    xproc::withdraw_window(window_of(getpid(), 1));
    xproc::withdraw_all();

    for (const std::string& name : decoys)
        EXPECT_EQ(read_text(decoy + "/" + name), "decoy") << name;
    // The same number of files as before, so nothing new was created behind the link either.
    EXPECT_EQ(folder_names(decoy).size(), decoys.size());
    // Our files were removed from the folder in which they were created, although its name has
    // changed since.
    EXPECT_TRUE(folder_names(moved).empty());
}

TEST(XprocEntryText, NamesWithSeparatorsAndAnyUnitsSurviveTheFile) {
    // Tabs separate the fields, line breaks end an entry and the backslash starts an escape, so
    // all of them must be escaped in names. The lone surrogate is not valid UTF-16 text but can
    // occur in a title, and it has to come back unchanged.
    std::vector<xproc::detail::WindowRecord> windows = {
        {0x100000001, u"tab\there", u"line\nbreak\r\\back"},
        {0x100000002, u"", u"\U0001F600 and a lone \xD800 surrogate"},
        {0x100000003, u"游戏租号启动中...", u""},
    };
    std::vector<xproc::detail::WindowRecord> back;
    ASSERT_TRUE(xproc::detail::decode_windows(xproc::detail::encode_windows(windows), back));
    ASSERT_EQ(back.size(), windows.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(back[i].window, windows[i].window);
        EXPECT_EQ(back[i].className, windows[i].className);
        EXPECT_EQ(back[i].title, windows[i].title);
    }
}

} // namespace
