#include "graphics/navigation/cl_BucketQueue.h"

#include <algorithm>
#include <cmath>

namespace
{
// A ring of at most this many buckets; a wide span gets wider buckets instead.
const size_t MAX_BUCKETS = size_t(1) << 16;
} // namespace

void cl_BucketQueue::Reset(double lowest, double span, double width)
{
    width = std::max(width, span / (MAX_BUCKETS - 2));
    m_perWidth = 1.0 / width;
    // Keys from the last one taken out to span above it reach over at most span / width + 2 buckets;
    // a power of two of them makes the ring index a mask.
    const double needed = std::ceil(span * m_perWidth) + 2.0;
    size_t count = 4;
    while (count < needed && count < MAX_BUCKETS)
        count *= 2;
    // Only the buckets that hold entries need emptying, the ring of the last search may have been larger.
    for (size_t word = 0; word < m_filled.size(); ++word)
    {
        for (uint64_t filled = m_filled[word]; filled != 0; filled &= filled - 1)
            m_buckets[word * 64 + static_cast<size_t>(__builtin_ctzll(filled))].clear();
        m_filled[word] = 0;
    }
    if (m_buckets.size() < count)
    {
        m_buckets.resize(count);
        m_filled.resize((count + 63) / 64, 0);
    }
    m_mask = count - 1;
    m_span = (count - 2) * width;
    m_highest = 1e15 * width;
    m_last = lowest;
    m_current = static_cast<size_t>(std::min(lowest, m_highest) * m_perWidth);
    m_size = 0;
}
