#pragma once
// The printer dialog for tests: installed for its lifetime, it records each
// request and answers from a list (Cancel when the list is empty). Its
// printer is a fake device or whatever the test's factory makes.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/PrintDialog.h"
#include "support/FakePrintDevice.h"

class CScriptedPrintDialog : public IPrintChooser {
public:
    struct SAnswer {
        enum class EKind { kCancel, kOk, kNoDC } kind = EKind::kCancel;
        bool range = false;  // else all pages
        WORD from = 0;
        WORD to = 0;
        bool toFile = false;
        CString printer;  // the printer chosen; empty keeps the request's
    };
    static SAnswer Cancel() { return {}; }
    static SAnswer All() { return Make(SAnswer::EKind::kOk, false, 0, 0, false); }
    static SAnswer Range(WORD from, WORD to) { return Make(SAnswer::EKind::kOk, true, from, to, false); }
    static SAnswer ToFile() { return Make(SAnswer::EKind::kOk, false, 0, 0, true); }
    static SAnswer ToFile(WORD from, WORD to) { return Make(SAnswer::EKind::kOk, true, from, to, true); }
    static SAnswer NoDC() { return Make(SAnswer::EKind::kNoDC, false, 0, 0, false); }
    static SAnswer Make(SAnswer::EKind kind, bool range, WORD from, WORD to, bool toFile)
    {
        SAnswer a;
        a.kind = kind;
        a.range = range;
        a.from = from;
        a.to = to;
        a.toFile = toFile;
        return a;
    }

    // Prints on a fake printer.
    explicit CScriptedPrintDialog(std::shared_ptr<SFakePrinter> printer = std::make_shared<SFakePrinter>());
    ~CScriptedPrintDialog() override;

    // Another printer (a PDF writer, say).
    void SetDeviceFactory(std::function<std::unique_ptr<IPrintDevice>()> factory) { m_factory = std::move(factory); }
    void Answer(SAnswer answer) { m_answers.push_back(std::move(answer)); }

    BOOL Choose(const SPrintDialogRequest& request, SPrintDialogAnswer& answer) override;

    std::vector<SPrintDialogRequest> requests;
    // Whether the owner was enabled while each request was shown.
    std::vector<bool> ownerEnabled;
    std::shared_ptr<SFakePrinter> printer;

private:
    std::deque<SAnswer> m_answers;
    std::function<std::unique_ptr<IPrintDevice>()> m_factory;
};
