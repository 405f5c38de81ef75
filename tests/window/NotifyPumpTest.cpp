// Notification dispatch through message maps: which entry a notification reaches, the two handler
// signatures, the walk to the base class's map, and the pumps of virtual windows.
#include "engine/controls/ControlUI.h"
#include "engine/window/NotifyPump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using SkinUI::CControlUI;
using SkinUI::CNotifyPump;
using SkinUI::tagTNotifyUI;

namespace {

class BasePump : public CNotifyPump {
public:
    std::vector<std::string> calls;
    void OnBaseClick(tagTNotifyUI&) { calls.push_back("base click"); }
    void OnBaseOnly(tagTNotifyUI&) { calls.push_back("base only"); }

    UI_DECLARE_MESSAGE_MAP()
};

UI_BEGIN_MESSAGE_MAP(BasePump, CNotifyPump)
UI_ON_MSGTYPE("click", BasePump::OnBaseClick)
UI_ON_MSGTYPE("baseonly", BasePump::OnBaseOnly)
UI_END_MESSAGE_MAP()

// "click": two entries for any sender around one for "ok"; "select": a named entry before an entry for any
// sender; "values": the wParam/lParam signature; "stop": an entry of an unknown signature.
class TestPump : public BasePump {
public:
    WPARAM seenWParam = 0;
    LPARAM seenLParam = 0;
    void OnFirstAny(tagTNotifyUI&) { calls.push_back("first any"); }
    void OnOk(tagTNotifyUI&) { calls.push_back("ok"); }
    void OnLastAny(tagTNotifyUI&) { calls.push_back("last any"); }
    void OnSelectCancel(tagTNotifyUI&) { calls.push_back("select cancel"); }
    void OnSelectAny(tagTNotifyUI&) { calls.push_back("select any"); }
    void OnValues(WPARAM wParam, LPARAM lParam) {
        calls.push_back("values");
        seenWParam = wParam;
        seenLParam = lParam;
    }

    UI_DECLARE_MESSAGE_MAP()
};

UI_BEGIN_MESSAGE_MAP(TestPump, BasePump)
UI_ON_MSGTYPE("click", TestPump::OnFirstAny)
UI_ON_MSGTYPE_CTRNAME("click", "ok", TestPump::OnOk)
UI_ON_MSGTYPE("click", TestPump::OnLastAny)
UI_ON_MSGTYPE_CTRNAME("select", "cancel", TestPump::OnSelectCancel)
UI_ON_MSGTYPE("select", TestPump::OnSelectAny)
UI_ON_MSGTYPE_PARAMS("values", "", TestPump::OnValues){UITEXT("stop"), UITEXT(""), 7, {.notify = nullptr}},
    UI_END_MESSAGE_MAP()

        class NotifyPumpTest : public ::testing::Test {
protected:
    // A notification of `type`; `sender` "-" stands for no sender at all.
    tagTNotifyUI Make(const char16_t* type, const char16_t* sender) {
        tagTNotifyUI msg;
        msg.type = reinterpret_cast<LPCWSTR>(type);
        if (std::u16string(sender) != u"-") {
            control.SetName(reinterpret_cast<LPCWSTR>(sender));
            msg.sender = &control;
        }
        return msg;
    }

    CControlUI control;
    TestPump pump;
};

TEST_F(NotifyPumpTest, LoopDispatch_PicksTheEntryBySenderName) {
    struct Case {
        const char16_t* type;
        const char16_t* sender;
        const char* expected; // the handler called; "" for none
    } cases[] = {
        // A named entry wins wherever it stands; otherwise the last entry for any sender.
        {u"click", u"ok", "ok"},
        {u"click", u"other", "last any"},
        {u"select", u"cancel", "select cancel"},
        {u"select", u"other", "select any"},
        // An unnamed sender or no sender has no name to match: the empty names of the entries for any
        // sender are not names, so the last of those is taken, never the first.
        {u"click", u"", "last any"},
        {u"click", u"-", "last any"},
        {u"select", u"", "select any"},
        // Names and types match exactly.
        {u"click", u"OK", "last any"},
        {u"Click", u"ok", ""},
        // Not in this class's map: the base class's map.
        {u"baseonly", u"ok", "base only"},
        {u"nothing", u"ok", ""},
    };
    for (const Case& c : cases) {
        pump.calls.clear();
        tagTNotifyUI msg = Make(c.type, c.sender);
        const bool ran = pump.LoopDispatch(msg);
        const std::string where = "case " + std::to_string(&c - cases);
        if (std::string(c.expected).empty()) {
            EXPECT_FALSE(ran) << where;
            EXPECT_TRUE(pump.calls.empty()) << where;
        } else {
            EXPECT_TRUE(ran) << where;
            ASSERT_EQ(pump.calls.size(), 1u) << where;
            EXPECT_EQ(pump.calls[0], c.expected) << where;
        }
    }
}

TEST_F(NotifyPumpTest, LoopDispatch_ParamsSignatureGetsTheNotificationValues) {
    tagTNotifyUI msg = Make(u"values", u"x");
    msg.wParam = 0x1234;
    msg.lParam = -5;
    EXPECT_TRUE(pump.LoopDispatch(msg));
    EXPECT_EQ(pump.calls, std::vector<std::string>{"values"});
    EXPECT_EQ(pump.seenWParam, 0x1234u);
    EXPECT_EQ(pump.seenLParam, -5);
}

TEST_F(NotifyPumpTest, LoopDispatch_UnknownSignatureStopsWithoutTheBaseMaps) {
    tagTNotifyUI msg = Make(u"stop", u"x");
    EXPECT_FALSE(pump.LoopDispatch(msg));
    EXPECT_TRUE(pump.calls.empty());
}

TEST_F(NotifyPumpTest, VirtualWindows_NamesAreUniqueAndRemovable) {
    TestPump other;
    EXPECT_TRUE(pump.AddVirtualWnd(UITEXT("panel"), &other));
    EXPECT_FALSE(pump.AddVirtualWnd(UITEXT("panel"), &pump));
    EXPECT_TRUE(pump.AddVirtualWnd(UITEXT("empty"), nullptr));
    EXPECT_FALSE(pump.AddVirtualWnd(UITEXT("empty"), nullptr))
        << "a name kept with a null pump is still taken";
    EXPECT_TRUE(pump.RemoveVirtualWnd(UITEXT("panel")));
    EXPECT_FALSE(pump.RemoveVirtualWnd(UITEXT("panel")));
    EXPECT_TRUE(pump.RemoveVirtualWnd(UITEXT("empty")));
    EXPECT_TRUE(pump.AddVirtualWnd(UITEXT("panel"), &other));
}

TEST_F(NotifyPumpTest, NotifyPump_VirtualWindowPumpFirstThenThisOne) {
    BasePump panel; // handles "click" and "baseonly" only
    ASSERT_TRUE(pump.AddVirtualWnd(UITEXT("Panel"), &panel));
    ASSERT_TRUE(pump.AddVirtualWnd(UITEXT("nothing"), nullptr));
    struct Case {
        const char16_t* type;
        const char16_t* virtualWindow;
        const char* panelCall;
        const char* ownCall;
    } cases[] = {
        {u"click", u"panel", "base click", ""},  // the virtual window's name matches ignoring case
        {u"select", u"PANEL", "", "select any"}, // no handler there: this pump's map
        {u"click", u"", "", "last any"},         // no virtual window: this pump
        {u"click", u"elsewhere", "", "last any"},
        {u"click", u"nothing", "", "last any"}, // a null pump is passed over
    };
    for (const Case& c : cases) {
        panel.calls.clear();
        pump.calls.clear();
        tagTNotifyUI msg = Make(c.type, u"x");
        msg.virtualWindow = reinterpret_cast<LPCWSTR>(c.virtualWindow);
        pump.NotifyPump(msg);
        const std::string where = "case " + std::to_string(&c - cases);
        EXPECT_EQ(panel.calls, std::string(c.panelCall).empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{c.panelCall})
            << where;
        EXPECT_EQ(pump.calls, std::string(c.ownCall).empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{c.ownCall})
            << where;
    }
}

} // namespace
