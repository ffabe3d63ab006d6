#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A priority queue of edges for a search whose keys never fall below the last key taken out (a search
// with a consistent estimate) and never lie more than a fixed span above it: a ring of buckets of equal
// width, the lowest entry found by looking through the lowest non-empty bucket only, which a bit per
// bucket finds without looking into the empty ones. Entries come out exactly in order of key, of equal
// keys the lowest cost first. Push and Pop run for every step of a search: they are inline.
class cl_BucketQueue
{
public:
    struct st_Entry
    {
        double key;
        float cost;
        int edge;
    };

    // Empties the queue for keys from lowest on, each at most span above the last key taken out.
    void Reset(double lowest, double span, double width);
    bool IsEmpty() const { return m_size == 0; }
    // False (nothing added) when key lies below the last key taken out or further above it than the ring
    // reaches (at least the span), or is not a number.
    bool Push(double key, float cost, int edge)
    {
        if (!(key >= m_last && key - m_last <= m_span && key < m_highest))
            return false;
        const size_t ring = static_cast<size_t>(key * m_perWidth) & m_mask;
        m_buckets[ring].push_back({key, cost, edge});
        m_filled[ring / 64] |= uint64_t(1) << (ring % 64);
        ++m_size;
        return true;
    }
    // Takes out the lowest entry; only when not empty.
    st_Entry Pop()
    {
        size_t ring = m_current & m_mask;
        uint64_t filled = m_filled[ring / 64] >> (ring % 64);
        while (filled == 0)
        {
            // On to the start of the next word, which for a ring of less than 64 buckets is its start
            // again: the bucket numbers skip whole rounds, which the ring index does not see.
            m_current += 64 - ring % 64;
            ring = m_current & m_mask;
            filled = m_filled[ring / 64];
        }
        const size_t skip = static_cast<size_t>(__builtin_ctzll(filled));
        m_current += skip;
        ring += skip;
        std::vector<st_Entry>& bucket = m_buckets[ring];
        size_t lowest = 0;
        for (size_t i = 1; i < bucket.size(); ++i)
        {
            const st_Entry& entry = bucket[i];
            if (entry.key < bucket[lowest].key ||
                (entry.key == bucket[lowest].key && entry.cost < bucket[lowest].cost))
                lowest = i;
        }
        const st_Entry entry = bucket[lowest];
        bucket[lowest] = bucket.back();
        bucket.pop_back();
        if (bucket.empty())
            m_filled[ring / 64] &= ~(uint64_t(1) << (ring % 64));
        --m_size;
        m_last = entry.key;
        return entry;
    }

private:
    std::vector<std::vector<st_Entry>> m_buckets;
    std::vector<uint64_t> m_filled; // a bit per bucket of the ring: it holds entries
    double m_perWidth = 1.0;
    size_t m_mask = 0;      // ring size - 1
    double m_span = 0.0;    // how far above the last key taken out a key may lie
    double m_highest = 0.0; // keys from here on would overflow the bucket numbers
    double m_last = 0.0;    // the last key taken out
    size_t m_current = 0;   // the bucket number (not ring index) that holds the lowest keys
    size_t m_size = 0;
};
