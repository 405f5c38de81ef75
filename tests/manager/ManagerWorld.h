// The usual world of the message and focus tests: a 100 x 80 window with a row of two controls, "a" on the
// left 50 pixels and "b" on the rest, laid out by a first paint, and a listener on the manager.
#pragma once

#include "tests/manager/ManagerTestSupport.h"

namespace mgrtest {

struct World {
    explicit World(bool layered = false, UINT aFlags = 0, UINT bFlags = 0) : host(layered) {
        root = new Row(&log, "root");
        a = new Leaf(&log, "a", aFlags);
        a->SetFixedWidth(50);
        b = new Leaf(&log, "b", bFlags);
        root->Add(a);
        root->Add(b);
        host.manager.AddNotifier(&listener);
        host.manager.AttachDialog(root);
        host.Paint();
        log.Clear();
    }
    CPaintManagerUI& manager() { return host.manager; }

    Log log;
    Listener listener{&log};
    Host host;
    Row* root = nullptr;
    Leaf* a = nullptr;
    Leaf* b = nullptr;
};

} // namespace mgrtest
