#pragma once

#include "platform/GameRand.h"

#include <algorithm>
#include <climits>

// The sum of the weights, held within an int's range: the data's frequencies may be any ints, and adding
// them up in an int would overflow.
template <class Iterator, class WeightOf> int TotalWeight(Iterator first, Iterator last, WeightOf weightOf)
{
    long long total = 0;
    for (; first != last; ++first)
        total += weightOf(*first);
    return static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
}

// The random pick of the idle, auto action and auto animation controls: r = GameRand() % total; the first
// entry whose weight is greater than r is taken, each weight passed being subtracted from r. total must be
// above 0 (callers report an empty choice themselves, before anything is drawn). Returns last when no entry
// takes r (weights that do not add up to total).
template <class Iterator, class WeightOf>
Iterator ChooseWeighted(Iterator first, Iterator last, int total, WeightOf weightOf)
{
    // A long long: subtracting weights far below 0 would overflow an int.
    long long r = platform::GameRand() % total;
    for (; first != last; ++first)
    {
        const int weight = weightOf(*first);
        if (weight > r)
            return first;
        r -= weight;
    }
    return last;
}
