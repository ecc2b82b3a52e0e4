#pragma once

#include <utility>

// A value derived from some inputs (a gradient from its colours and size,
// a scaled texture from the texture and the zoom), made when it is first
// asked for and again only when the inputs differ from those it was made
// of. Keying the value by its inputs, rather than clearing it in every
// setter, leaves no setter that can forget to.
template <class Inputs, class Value>
class TDerived {
public:
    template <class Make>
    const Value &Get(const Inputs &inputs, Make &&make)
    {
        if (!m_made || !(inputs == m_inputs)) {
            m_value = make();
            m_inputs = inputs;
            m_made = true;
            ++m_builds;
        }
        return m_value;
    }
    // Whether the value was made, and of these inputs.
    bool IsMadeFrom(const Inputs &inputs) const { return m_made && inputs == m_inputs; }
    // How many times the value was made.
    int Builds() const { return m_builds; }

private:
    Inputs m_inputs{};
    Value m_value{};
    bool m_made = false;
    int m_builds = 0;
};
