/*
 * Listens on the global logger and keeps each line with its level for tests to search. A logger
 * made here is owned here, and is destroyed only after the destructor has removed the listener.
 */
#include "support/LogCapture.h"

#include <algorithm>

LogCapture::LogCapture()
{
    if (!cl_Logger::GetInstance())
        m_ownLogger = std::make_unique<cl_TarqLog>();
    cl_Logger::GetInstance()->AddListener(this);
}

LogCapture::~LogCapture()
{
    // Asked for again, since the logger may have gone first.
    if (cl_Logger* logger = cl_Logger::GetInstance())
        logger->RemoveListener(this);
}

bool LogCapture::OnLog(const std::string& text, int level)
{
    m_lines.push_back(Line{text, level});
    return true;
}

bool LogCapture::Contains(const std::string& text, int level) const
{
    return CountContaining(text, level) > 0;
}

size_t LogCapture::CountContaining(const std::string& text, int level) const
{
    return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(),
                                             [&](const Line& line) {
                                                 return (level == 0 || line.level == level) &&
                                                        line.text.find(text) != std::string::npos;
                                             }));
}

size_t LogCapture::Count(int level) const
{
    size_t count = 0;
    for (const Line& line : m_lines)
    {
        // Here a line of level 3 counts for level 1, which CountContaining would not match. Level
        // 0 counts every line.
        if ((line.level & level) == level)
            ++count;
    }
    return count;
}
