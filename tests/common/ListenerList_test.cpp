#include "common/ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// A named listener that notes each time it is told and, the first time only, does what it was given to
// the list.
struct Actor
{
    explicit Actor(const char* label) : name(label) {}

    std::string name;
    std::function<void()> onFirstTelling;
    bool toldBefore = false;
};

TEST(ListenerList, ListenersThatChangeTheListWhileToldMissNoOneAndReachNoOneRemoved)
{
    using Names = std::vector<std::string>;
    ListenerList<Actor> list;
    Names told;
    const auto tell = [&list, &told]
    {
        list.Tell(
            [&told](Actor& actor)
            {
                told.push_back(actor.name);
                if (!actor.toldBefore && actor.onFirstTelling)
                {
                    actor.toldBefore = true;
                    actor.onFirstTelling();
                }
            });
    };
    Actor a("a");
    Actor b("b");
    Actor c("c");
    Actor d("d");
    const struct
    {
        const char* name;
        Actor* actor; // the one that acts when first told
        std::function<void()> act;
        Names first;  // the first telling, a, b and c listening in that order
        Names second; // the telling after it
    } cases[] = {
        {"removes itself", &b, [&] { list.Remove(&b); }, {"a", "b", "c"}, {"a", "c"}},
        {"removes a later one", &a, [&] { list.Remove(&c); }, {"a", "b"}, {"a", "b"}},
        {"removes an earlier one", &b, [&] { list.Remove(&a); }, {"a", "b", "c"}, {"b", "c"}},
        {"adds one, told from the next telling on",
         &a,
         [&] { list.Add(&d); },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"removes itself and comes back: told again from the next telling on",
         &b,
         [&]
         {
             list.Remove(&b);
             list.Add(&b);
         },
         {"a", "b", "c"},
         {"a", "c", "b"}},
        // The inner telling must leave the removed entry in place for the outer one to step over.
        {"tells again, in which one removes itself",
         &a,
         [&]
         {
             b.onFirstTelling = [&] { list.Remove(&b); };
             tell();
         },
         {"a", "a", "b", "c", "c"},
         {"a", "c"}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        for (Actor* actor : {&a, &b, &c, &d})
        {
            list.Remove(actor);
            actor->onFirstTelling = nullptr;
            actor->toldBefore = false;
        }
        list.Add(&a);
        list.Add(&b);
        list.Add(&c);
        row.actor->onFirstTelling = row.act;

        told.clear();
        tell();
        EXPECT_EQ(told, row.first);
        told.clear();
        tell();
        EXPECT_EQ(told, row.second);
    }
}

TEST(ListenerList, AListenerThatThrowsStillLetsLaterRemovalsEmptyTheList)
{
    ListenerList<Actor> list;
    Actor a("a");
    list.Add(&a);
    EXPECT_THROW(list.Tell([](Actor&) { throw std::runtime_error("listener failed"); }), std::runtime_error);
    list.Remove(&a);
    EXPECT_TRUE(list.IsEmpty());
}
} // namespace
