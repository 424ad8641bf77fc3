#pragma once
// What the link worker asks of a document when its send queue runs empty:
// one frame for the first pending change. Line A's and line B's models
// implement it; the worker and the transports' cycles see nothing else of
// them.
class CSendData;

class IChangeSource {
public:
    virtual ~IChangeSource() = default;
    // A new frame the caller owns, or null when nothing is to be sent.
    virtual CSendData* BuildNextDirtyFrame() = 0;
};
