#pragma once
// Message boxes for tests: while one lives, every box is answered at once
// and its text and type are kept, in order; the handler before comes back
// when it goes. The answer is the next of `answers` while any are left,
// else the one given (or what the answerer says for the box's type).
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/AfxMessageBox.h"

class CBoxCapture {
public:
    using Answerer = std::function<int(UINT type)>;

    explicit CBoxCapture(int answer = IDOK) : CBoxCapture(Answerer([answer](UINT) { return answer; })) {}
    explicit CBoxCapture(Answerer answerer)
        : m_answerer(std::move(answerer)),
          m_previous(AfxSetMessageBoxHandler([this](const CString& text, UINT type, UINT) {
              texts.push_back(text.GetString());
              types.push_back(type);
              if (answers.empty())
                  return m_answerer(type);
              const int answer = answers.front();
              answers.erase(answers.begin());
              return answer;
          }))
    {
    }
    ~CBoxCapture() { AfxSetMessageBoxHandler(m_previous); }
    CBoxCapture(const CBoxCapture&) = delete;
    CBoxCapture& operator=(const CBoxCapture&) = delete;

    // Yes to a question with Yes in it, else OK.
    static int YesWhereAsked(UINT type)
    {
        return (type & 0x0F) == MB_YESNO || (type & 0x0F) == MB_YESNOCANCEL ? IDYES : IDOK;
    }
    // Forgets the boxes shown so far.
    void Clear()
    {
        texts.clear();
        types.clear();
    }

    std::vector<std::string> texts;
    std::vector<UINT> types;
    std::vector<int> answers;

private:
    Answerer m_answerer;
    MessageBoxHandler m_previous;
};
