#pragma once
// A window that shows its texts in the interface language and is told when a
// dialog's language key has switched it.

class IUiLanguageTarget {
public:
    virtual void OnUiLanguageSwitched() = 0;

protected:
    ~IUiLanguageTarget() = default;
};
