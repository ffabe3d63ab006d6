#include "common/KeyedListeners.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A listener under two keys, that notes each time it is told and does what it was given when told.
struct Watcher
{
    std::string name;
    std::function<void()> onTold;
};

TEST(KeyedListeners, TellEachOnceSkipsAListenerWhoseKeysAnotherRemovedFirst)
{
    using Names = std::vector<std::string>;
    KeyedListeners<Watcher> listeners;
    // In one array, so that the set's order of listeners (by address) is the order of the array.
    Watcher watchers[3] = {{"a", nullptr}, {"b", nullptr}, {"c", nullptr}};
    Watcher& a = watchers[0];
    Watcher& b = watchers[1];
    Watcher& c = watchers[2];
    const auto forget = [&listeners](Watcher& watcher)
    {
        listeners.Remove(&watcher, "one");
        listeners.Remove(&watcher, "two");
    };
    const struct
    {
        const char* name;
        Watcher* actor;
        std::function<void()> act;
        Names told;
    } cases[] = {
        {"nobody acts", &a, nullptr, {"a", "b", "c"}},
        {"a forgets a later one, as its deletion would", &a, [&] { forget(c); }, {"a", "b"}},
        {"b forgets an earlier one, already told", &b, [&] { forget(a); }, {"a", "b", "c"}},
        {"b forgets itself", &b, [&] { forget(b); }, {"a", "b", "c"}},
        {"a takes one key of a later one, which still has one left",
         &a,
         [&] { listeners.Remove(&c, "one"); },
         {"a", "b", "c"}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        for (Watcher& watcher : watchers)
        {
            watcher.onTold = nullptr;
            listeners.Add(&watcher, "one");
            listeners.Add(&watcher, "two");
        }
        row.actor->onTold = row.act;
        Names told;
        listeners.TellEachOnce(
            [&told](Watcher& watcher)
            {
                told.push_back(watcher.name);
                if (watcher.onTold)
                    watcher.onTold();
            });
        EXPECT_EQ(told, row.told);
    }
}
} // namespace
