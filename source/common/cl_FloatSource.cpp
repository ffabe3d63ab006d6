/*
 * Stores a float and tells the listeners when it changes or when the source dies.
 */
#include "common/cl_FloatSource.h"

#include "common/IFloatSourceListener.h"

cl_FloatSource::~cl_FloatSource()
{
    // The derived parts are already destroyed here, so listeners may use the pointer only as a
    // cl_FloatSource.
    m_listeners.Tell([this](IFloatSourceListener& listener) { listener.OnSourceDestroyed(this); });
}

void cl_FloatSource::Update(float) {}

void cl_FloatSource::SetCurrentValue(float value)
{
    if (value == m_value)
        return;
    const float oldValue = m_value;
    // Stored before the listeners are told, so GetValue already gives them the new value.
    m_value = value;
    m_listeners.Tell([this, oldValue, value](IFloatSourceListener& listener)
                     { listener.OnValueChanged(this, oldValue, value); });
}

void cl_FloatSource::AddListener(IFloatSourceListener* listener)
{
    m_listeners.AddOnce(listener);
}

void cl_FloatSource::RemoveListener(IFloatSourceListener* listener)
{
    m_listeners.Remove(listener);
}
