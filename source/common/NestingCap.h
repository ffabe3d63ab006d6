#pragma once

// Caps how deep calls that set each other off may nest: a script hook or trigger whose work runs it again.
// Once a chain has reached the cap it is cut: no call of it starts again until its outermost call has
// returned. One cap may count calls across several objects, and a call may delete the object it runs
// for: the count lives in the cap, not in the object.
class NestingCap
{
public:
    explicit NestingCap(int limit) : m_limit(limit) {}
    NestingCap(const NestingCap&) = delete;
    NestingCap& operator=(const NestingCap&) = delete;

    int Limit() const { return m_limit; }
    // True from the cut until the chain's outermost call has returned.
    bool IsCut() const { return m_cut; }

    // One call of a chain, for as long as it lives.
    class Call
    {
    public:
        explicit Call(NestingCap& cap);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        // False when the chain was cut, or is cut by this call; then the call does nothing.
        bool Runs() const { return m_runs; }
        // True only for the call that found the chain at the cap: the one to log it, once a chain.
        bool Cuts() const { return m_cuts; }

    private:
        NestingCap& m_cap;
        bool m_runs = false;
        bool m_cuts = false;
    };

private:
    int m_limit;
    int m_depth = 0;
    bool m_cut = false;
};
