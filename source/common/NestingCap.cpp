/*
 * Counts nested calls by object lifetime: construction enters the chain, destruction leaves it.
 */
#include "common/NestingCap.h"

NestingCap::Call::Call(NestingCap& cap) : m_cap(cap)
{
    if (m_cap.m_cut)
        return;
    if (m_cap.m_depth >= m_cap.m_limit)
    {
        m_cap.m_cut = true;
        m_cuts = true;
        return;
    }
    ++m_cap.m_depth;
    m_runs = true;
}

NestingCap::Call::~Call()
{
    // Refused calls were never counted, so they must not lower the depth.
    if (m_runs && --m_cap.m_depth == 0)
        m_cap.m_cut = false;
}
