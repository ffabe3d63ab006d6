#pragma once

// Counts one call, or one level of nesting, in a counter for as long as it lives: released on every way
// out of the scope that holds it.
class ScopedCount
{
public:
    explicit ScopedCount(int& count) : m_count(count) { ++m_count; }
    ~ScopedCount() { --m_count; }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    int& m_count;
};
