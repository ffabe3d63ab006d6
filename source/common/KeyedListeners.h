#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The keys a subject's listeners were added under, each pair once, kept apart from what the keys reach (a
// key may reach nothing, or something that is read again later): a listener with a key left still points
// at the subject, so the subject tells it when it goes. Listeners are not owned.
template <class Listener> class KeyedListeners
{
public:
    // A pair added again keeps its place.
    void Add(Listener* listener, const std::string& key)
    {
        if (std::find(m_keys.begin(), m_keys.end(), Key(listener, key)) == m_keys.end())
            m_keys.emplace_back(listener, key);
    }
    // key: spelled as it was added.
    void Remove(Listener* listener, const std::string& key)
    {
        Erase(m_keys, [&](const Key& pair) { return pair == Key(listener, key); });
        Erase(m_untold, [&](const Key& pair) { return pair == Key(listener, key); });
    }

    // Calls visit(listener*, key) for each pair, in the order they were added, so that what a key reaches
    // anew hears its listeners in that order too. visit must not add or remove pairs.
    template <class Visit> void ForEach(const Visit& visit) const
    {
        for (const Key& key : m_keys)
            visit(key.first, key.second);
    }

    // Empties the record, then calls notify(listener&) once for each listener that had a key left, in the
    // order of their first keys; a listener may remove its keys in answer. One whose keys are all removed
    // before its turn (a listener deleted by another) is not told.
    template <class Notify> void TellEachOnce(const Notify& notify)
    {
        m_untold = std::move(m_keys);
        m_keys.clear();
        while (!m_untold.empty())
        {
            Listener* listener = m_untold.front().first;
            Erase(m_untold, [listener](const Key& pair) { return pair.first == listener; });
            notify(*listener);
        }
    }

private:
    using Key = std::pair<Listener*, std::string>;

    template <class Match> static void Erase(std::vector<Key>& keys, const Match& match)
    {
        keys.erase(std::remove_if(keys.begin(), keys.end(), match), keys.end());
    }

    // In the order the pairs were added.
    std::vector<Key> m_keys;
    // The keys of the listeners a running TellEachOnce has still to tell.
    std::vector<Key> m_untold;
};
