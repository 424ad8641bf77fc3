#pragma once
// Message boxes for tests: while one lives, every box is answered at once
// with the answer given and its text is kept, in order; the handler before
// comes back when it goes.
#include <string>
#include <vector>

#include "platform/ui/AfxMessageBox.h"

class CBoxCapture {
public:
    explicit CBoxCapture(int answer = IDOK)
        : m_previous(AfxSetMessageBoxHandler([this, answer](const CString& text, UINT, UINT) {
              texts.push_back(text.GetString());
              return answer;
          }))
    {
    }
    ~CBoxCapture() { AfxSetMessageBoxHandler(m_previous); }
    CBoxCapture(const CBoxCapture&) = delete;
    CBoxCapture& operator=(const CBoxCapture&) = delete;

    std::vector<std::string> texts;

private:
    MessageBoxHandler m_previous;
};
