#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace particles
{
// A value of an emitter or affector that may change over time: the system's time for emitters, a
// particle's lived part of its life for affectors that say so.
class DynamicAttribute
{
public:
    virtual ~DynamicAttribute() = default;
    // The value at time.
    virtual float getValue(float time = 0.0f) const = 0;
    // A copy of the same kind, for systems made from a template.
    virtual std::unique_ptr<DynamicAttribute> clone() const = 0;
};

// A value that stays as set.
class DynamicAttributeFixed : public DynamicAttribute
{
public:
    explicit DynamicAttributeFixed(float value = 0.0f) : m_value(value) {}

    void setValue(float value) { m_value = value; }
    float getValue(float = 0.0f) const override { return m_value; }
    std::unique_ptr<DynamicAttribute> clone() const override
    {
        return std::make_unique<DynamicAttributeFixed>(*this);
    }

private:
    float m_value;
};

// A new random value between a minimum and a maximum at every reading (OGRE's random numbers).
class DynamicAttributeRandom : public DynamicAttribute
{
public:
    DynamicAttributeRandom(float min = 0.0f, float max = 0.0f) : m_min(min), m_max(max) {}

    float getMin() const { return m_min; }
    float getMax() const { return m_max; }
    void setMinMax(float min, float max);
    float getValue(float time = 0.0f) const override;
    std::unique_ptr<DynamicAttribute> clone() const override;

private:
    float m_min;
    float m_max;
};

// Control points (time, value) joined by straight lines; before the first point the first value, after
// the last the last one; 0 without points.
class DynamicAttributeCurved : public DynamicAttribute
{
public:
    // A point at a time already given replaces it.
    void addControlPoint(float time, float value);
    float getValue(float time = 0.0f) const override;
    std::unique_ptr<DynamicAttribute> clone() const override;

private:
    // Ascending by time.
    std::vector<std::pair<float, float>> m_points;
};

// Reads attributes that may be absent.
class DynamicAttributeHelper
{
public:
    // The attribute's value at time; defaultValue without an attribute.
    static float calculate(const DynamicAttribute* attribute, float time, float defaultValue)
    {
        return attribute ? attribute->getValue(time) : defaultValue;
    }
};
} // namespace particles
