#pragma once
// What a filter asks of the slider that mirrors it. The skinned slider
// control implements this; the filter only borrows the pointer, so the model
// does not depend on the controls library.

class CFilterSlider {
public:
    // Moves the slider to a frequency (crossover filters). How a frequency
    // maps to a position depends on the slider's value mode.
    virtual void SetFrequency(int hz) = 0;
    // Position := maximum minus value (band gain position), repainted at once.
    virtual void SetInvertedPos(int value) = 0;

protected:
    ~CFilterSlider() = default;
};
