/*
 * Follows one source at a time, listening only to learn of its destruction.
 */
#include "common/cl_FloatSourceLink.h"

#include "common/cl_FloatSource.h"
#include "common/cl_ValueSourceManager.h"

cl_FloatSourceLink::~cl_FloatSourceLink()
{
    if (m_source)
        m_source->RemoveListener(this);
}

void cl_FloatSourceLink::Bind(const std::string& name)
{
    const cl_ValueSourceManager* sources = cl_ValueSourceManager::GetInstance();
    Bind(sources ? sources->GetFloatSource(name) : nullptr);
}

void cl_FloatSourceLink::Bind(cl_FloatSource* source)
{
    // The old source is left first; otherwise it would keep a pointer to this link that the
    // destructor no longer removes.
    if (m_source)
        m_source->RemoveListener(this);
    m_source = source;
    if (m_source)
        m_source->AddListener(this);
}

void cl_FloatSourceLink::OnSourceDestroyed(cl_FloatSource* source)
{
    if (source == m_source)
        m_source = nullptr;
}
