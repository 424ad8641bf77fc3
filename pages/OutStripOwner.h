#pragma once
// What an output strip needs of the page that holds it: the preset model
// whose outputs it edits, and a refresh of the other strips of a link group
// after it changed a gain. The strip's messages go to the page's window.
class CKTV_Data;

class IOutStripOwner {
public:
    // The model the strips show; null while the page has none.
    virtual CKTV_Data* GetStripModel() = 0;
    // Every other strip whose output is linked with output n shows its gain again.
    virtual void RefreshPartnerStripGains(int output) = 0;

protected:
    ~IOutStripOwner() = default;
};
