// Every display backend fills every operation of its driver table: the tables are filled by field name, so
// an operation added to the interface and forgotten in a backend would otherwise be a null call.
#include "platform/backends/driver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The table holds nothing but pointers (its name and the operations).
bool every_entry_set(const skinwin32::backend::Driver& table) {
    static_assert(sizeof(skinwin32::backend::Driver) % sizeof(void*) == 0);
    constexpr size_t kEntries = sizeof(skinwin32::backend::Driver) / sizeof(void*);
    void* entries[kEntries];
    std::memcpy(entries, &table, sizeof table);
    for (void* entry : entries)
        if (!entry)
            return false;
    return true;
}

TEST(DriverTable, EveryBackendFillsEveryOperation) {
    struct Case {
        const char* name;
        const skinwin32::backend::Driver* driver;
    } cases[] = {
        {"headless", skinwin32::backend::headless_driver()},
#ifdef SKINWIN32_HAVE_X11
        {"x11", skinwin32::backend::x11_driver()},
#endif
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.driver, nullptr) << c.name;
        EXPECT_STREQ(c.driver->name, c.name);
        EXPECT_TRUE(every_entry_set(*c.driver)) << c.name;
    }
}

} // namespace
