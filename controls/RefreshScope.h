#pragma once
// Marks a refresh of controls from the model on the user-interface thread.
// Inside one, a value the model holds outside a field's range is brought
// into the range quietly (a trace line) instead of a box on every refresh.
// Scopes nest.
class CRefreshScope {
public:
    CRefreshScope();
    ~CRefreshScope();
    CRefreshScope(const CRefreshScope&) = delete;
    CRefreshScope& operator=(const CRefreshScope&) = delete;

    static bool Active();
};
