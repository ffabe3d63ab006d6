#pragma once

#include <set>
#include <string>
#include <utility>

// The keys a subject's listeners were added under, each pair once, kept apart from what the keys reach (a
// key may reach nothing, or something that is read again later): a listener with a key left still points
// at the subject, so the subject tells it when it goes. Listeners are not owned.
template <class Listener> class KeyedListeners
{
public:
    void Add(Listener* listener, const std::string& key) { m_keys.emplace(listener, key); }
    // key: spelled as it was added.
    void Remove(Listener* listener, const std::string& key)
    {
        m_keys.erase({listener, key});
        m_untold.erase({listener, key});
    }

    // Calls visit(listener*, key) for each pair, in listener order.
    template <class Visit> void ForEach(const Visit& visit) const
    {
        for (const auto& key : m_keys)
            visit(key.first, key.second);
    }

    // Empties the record, then calls notify(listener&) once for each listener that had a key left; a
    // listener may remove its keys in answer. One whose keys are all removed before its turn (a listener
    // deleted by another) is not told.
    template <class Notify> void TellEachOnce(const Notify& notify)
    {
        m_untold = std::move(m_keys);
        m_keys.clear();
        while (!m_untold.empty())
        {
            Listener* listener = m_untold.begin()->first;
            while (!m_untold.empty() && m_untold.begin()->first == listener)
                m_untold.erase(m_untold.begin());
            notify(*listener);
        }
    }

private:
    // In listener order, so that a listener's keys lie side by side.
    std::set<std::pair<Listener*, std::string>> m_keys;
    // The keys of the listeners a running TellEachOnce has still to tell.
    std::set<std::pair<Listener*, std::string>> m_untold;
};
