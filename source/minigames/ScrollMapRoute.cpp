#include "minigames/ScrollMapRoute.h"

#include "common/StringHelpers.h"

void ScrollMapRoute::Restart()
{
    m_points.clear();
    m_segments.clear();
    m_clickCount = 0;
}

RouteClick ScrollMapRoute::Click(float x, float y, const ScrollMapTiles& tiles)
{
    RouteClick click;
    const Point q{x, y};
    if (m_clickCount == 0)
        m_points.assign(1, q);
    ++m_clickCount;
    if (m_clickCount > m_numKlicks)
        return click;
    click.counted = true;

    const std::string number = Format("%i", m_clickCount);
    const ScrollMapArea* area = GetAreaAt(tiles, x, y, number);
    if (m_clickCount == 1)
    {
        click.newRoute = true;
        m_segments.clear();
        if (!area)
            m_clickCount = 0; // a miss does not count: the next click starts a new route
    }
    const Point& from = m_points[m_clickCount == 0 ? 0 : static_cast<size_t>(m_clickCount - 1)];
    click.line = {from.x, from.y, q.x, q.y};
    m_segments.push_back(click.line);
    m_points.push_back(q);

    if (area)
    {
        click.fire = true;
        click.event = area->action;
        return click;
    }
    if (const ScrollMapArea* target = FindAreaByLogic(tiles, number))
    {
        click.fire = true;
        click.event = target->elseaction;
    }
    click.fallBack = m_clickCount >= 2 && m_clickCount == m_numKlicks;
    return click;
}

void ScrollMapRoute::FallBack()
{
    const Point start = m_points.front();
    m_segments.clear();
    m_clickCount = 1;
    m_points.assign(2, start);
    m_segments.push_back({start.x, start.y, start.x, start.y});
}

const ScrollMapArea* ScrollMapRoute::GetAreaAt(const ScrollMapTiles& tiles, float x, float y,
                                               const std::string& logic)
{
    for (const std::unique_ptr<ScrollMapPart>& tile : tiles)
        for (const std::unique_ptr<ScrollMapArea>& area : tile->areas)
            if (area->logic == logic && area->placed.Contains(x, y))
                return area.get();
    return nullptr;
}

const ScrollMapArea* ScrollMapRoute::FindAreaByLogic(const ScrollMapTiles& tiles, const std::string& logic)
{
    for (const std::unique_ptr<ScrollMapPart>& tile : tiles)
        for (const std::unique_ptr<ScrollMapArea>& area : tile->areas)
            if (area->logic == logic)
                return area.get();
    return nullptr;
}
