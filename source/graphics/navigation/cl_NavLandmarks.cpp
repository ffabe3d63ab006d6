/*
 * Runs Dijkstra's algorithm from a handful of edges and keeps the costs in one flat table, which
 * later gives lower bounds for a path search. Build fills the table and notes whether every step
 * can be walked back at the same length. SpanOf then condenses the rows of a goal's edges into a
 * range per landmark, which LeastCost sets against another edge's row. NaN stands for an unknown
 * cost throughout.
 */
#include "graphics/navigation/cl_NavLandmarks.h"

#include "graphics/navigation/cl_Navmesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace
{
// Least costs from source over the steps, in double.
std::vector<double> CostsFrom(int source, size_t edges, const std::vector<int>& stepStart,
                              const std::vector<st_NavStep>& steps)
{
    std::vector<double> cost(edges, std::numeric_limits<double>::infinity());
    using Open = std::pair<double, int>;
    std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
    cost[source] = 0.0;
    open.push({0.0, source});
    while (!open.empty())
    {
        const Open top = open.top();
        open.pop();
        // An edge whose cost drops is pushed again and its old entry stays: pushed at 7, then at
        // 5, it is expanded at 5 and the 7 is skipped here.
        if (top.first > cost[top.second])
            continue;
        for (int i = stepStart[top.second]; i < stepStart[top.second + 1]; ++i)
        {
            const double candidate = top.first + steps[i].distance;
            // Strictly less: on equality, steps of length 0 back and forth would be pushed
            // forever.
            if (candidate < cost[steps[i].edge])
            {
                cost[steps[i].edge] = candidate;
                open.push({candidate, steps[i].edge});
            }
        }
    }
    return cost;
}

// Lists each step once as it is and once turned round; the sorted lists match only if every step
// has its reverse, with exactly equal length.
bool HasTwins(size_t edges, const std::vector<int>& stepStart, const std::vector<st_NavStep>& steps)
{
    std::vector<std::pair<std::pair<int, int>, float>> there;
    std::vector<std::pair<std::pair<int, int>, float>> back;
    for (size_t e = 0; e < edges; ++e)
    {
        for (int i = stepStart[e]; i < stepStart[e + 1]; ++i)
        {
            there.push_back({{static_cast<int>(e), steps[i].edge}, steps[i].distance});
            back.push_back({{steps[i].edge, static_cast<int>(e)}, steps[i].distance});
        }
    }
    std::sort(there.begin(), there.end());
    std::sort(back.begin(), back.end());
    return there == back;
}
} // namespace

void cl_NavLandmarks::Build(size_t edges, const std::vector<int>& stepStart,
                            const std::vector<st_NavStep>& steps, bool enabled)
{
    // Filled before the early return, so that a disabled table reads as unknown and LeastCost
    // gives 0.
    m_costs.assign(edges * COUNT, std::numeric_limits<float>::quiet_NaN());
    m_highest = 0.0;
    m_symmetric = HasTwins(edges, stepStart, steps);
    if (edges == 0 || !enabled)
        return;
    // Each landmark is the edge farthest (by cost) from the ones before, starting from edge 0.
    std::vector<double> nearest = CostsFrom(0, edges, stepStart, steps);
    for (int k = 0; k < COUNT; ++k)
    {
        int farthest = -1;
        for (size_t e = 0; e < edges; ++e)
        {
            // Infinite means out of reach from edge 0, and 0 marks edge 0 and the landmarks
            // already picked.
            if (std::isfinite(nearest[e]) && nearest[e] > 0.0 &&
                (farthest < 0 || nearest[e] > nearest[farthest]))
                farthest = static_cast<int>(e);
        }
        // The remaining landmarks' columns stay NaN.
        if (farthest < 0)
            break;
        const std::vector<double> costs = CostsFrom(farthest, edges, stepStart, steps);
        for (size_t e = 0; e < edges; ++e)
        {
            nearest[e] = std::min(nearest[e], costs[e]);
            // Costs beyond the float range stay unknown.
            if (costs[e] <= FLT_MAX)
            {
                m_costs[e * COUNT + k] = static_cast<float>(costs[e]);
                m_highest = std::max(m_highest, costs[e]);
            }
        }
    }
}

cl_NavLandmarks::st_Span cl_NavLandmarks::SpanOf(const int* edges, int count) const
{
    st_Span span;
    for (int k = 0; k < COUNT; ++k)
    {
        span.lowest[k] = span.highest[k] = std::numeric_limits<float>::quiet_NaN();
        for (int i = 0; i < count && !m_costs.empty(); ++i)
        {
            const float cost = m_costs[static_cast<size_t>(edges[i]) * COUNT + k];
            if (std::isnan(cost))
                continue;
            // Known costs 12 and 9 give 9 to 12; an edge at cost 4 is then at least 9 - 4 = 5
            // away.
            span.lowest[k] = std::isnan(span.lowest[k]) ? cost : std::min(span.lowest[k], cost);
            span.highest[k] = std::isnan(span.highest[k]) ? cost : std::max(span.highest[k], cost);
        }
        // Without twins a cost bounds only what lies beyond it from its landmark.
        if (!m_symmetric)
            span.highest[k] = std::numeric_limits<float>::quiet_NaN();
    }
    return span;
}
