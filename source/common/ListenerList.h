#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The ordered list of listeners a subject tells of its changes. Listeners are not owned; each adds itself
// and removes itself before it is destroyed. They are told in the order they were added. While they are
// told, a listener may remove (and delete) itself or another: one removed is not told any more. One added
// meanwhile is told from the next telling on. A telling may start inside another.
template <class Listener> class ListenerList
{
public:
    // A listener added twice is told twice; null is never told.
    void Add(Listener* listener) { m_listeners.push_back(listener); }
    // Adds the listener unless it is listening already; null is ignored.
    void AddOnce(Listener* listener)
    {
        if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            Add(listener);
    }
    // Removes every entry of the listener.
    void Remove(const Listener* listener)
    {
        // While a telling runs its entries keep their places, so that none moves to one it has passed.
        if (m_telling > 0)
            std::replace_if(
                m_listeners.begin(), m_listeners.end(),
                [listener](const Listener* entry) { return entry == listener; }, nullptr);
        else
            Erase(listener);
    }
    // Removes the first entry of the listener, if any, for a subject whose listener added twice must
    // remove itself twice.
    void RemoveFirst(const Listener* listener)
    {
        const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (found == m_listeners.end())
            return;
        if (m_telling > 0)
            *found = nullptr;
        else
            m_listeners.erase(found);
    }

    // Calls notify(listener&) for each listener in order. The list must outlive the telling: a listener
    // must not destroy the subject that owns it.
    template <class Notify> void Tell(const Notify& notify) const
    {
        const size_t count = m_listeners.size();
        const Telling telling(*this);
        for (size_t index = 0; index < count; ++index)
        {
            if (Listener* listener = m_listeners[index])
                notify(*listener);
        }
    }

    // True when the list holds no entry, not even a removed one waiting for a telling to end.
    bool IsEmpty() const { return m_listeners.empty(); }

private:
    // Marks a telling as running while it lives, so that a listener that throws does not leave the mark
    // raised and removed entries waiting for ever; the outermost telling erases them when it ends.
    class Telling
    {
    public:
        explicit Telling(const ListenerList& list) : m_list(list) { ++m_list.m_telling; }
        ~Telling()
        {
            if (--m_list.m_telling == 0)
                m_list.Erase(nullptr);
        }
        Telling(const Telling&) = delete;
        Telling& operator=(const Telling&) = delete;

    private:
        const ListenerList& m_list;
    };

    void Erase(const Listener* listener) const
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }

    // Telling changes no listener seen from outside, only where removed ones wait to be erased.
    mutable std::vector<Listener*> m_listeners;
    // How many tellings are running, one inside another.
    mutable int m_telling = 0;
};
