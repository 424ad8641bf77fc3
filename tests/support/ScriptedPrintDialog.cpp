/*
 * Each Choose call uses up one queued answer and turns it into the printer name, page range, flags
 * and device handed back.
 */
#include "support/ScriptedPrintDialog.h"

#include "platform/ui/UiApi.h"

CScriptedPrintDialog::CScriptedPrintDialog(std::shared_ptr<SFakePrinter> fake) : printer(std::move(fake))
{
    // Looks up the printer member at each call, so a fake assigned later is the one printed on.
    m_factory = [this] { return std::make_unique<CFakePrintDevice>(printer); };
    SetPrintChooser(this);
}

CScriptedPrintDialog::~CScriptedPrintDialog()
{
    SetPrintChooser(nullptr);
}

BOOL CScriptedPrintDialog::Choose(const SPrintDialogRequest& request, SPrintDialogAnswer& answer)
{
    requests.push_back(request);
    ownerEnabled.push_back(request.owner && ::IsWindowEnabled(request.owner));
    if (m_answers.empty())
        return FALSE;
    const SAnswer a = m_answers.front();
    m_answers.pop_front();
    using K = SAnswer::EKind;
    if (a.kind == K::kCancel)
        return FALSE;
    answer.printer = a.printer.IsEmpty() ? request.printer : a.printer;
    if (a.range) {
        answer.flags |= PD_PAGENUMS;
        answer.fromPage = a.from;
        answer.toPage = a.to;
    }
    if (a.toFile)
        answer.flags |= PD_PRINTTOFILE;
    // With kNoDC or a setup-only request the call still returns TRUE, but answer.device stays as
    // the caller passed it.
    if (a.kind == K::kOk && !request.setupOnly)
        answer.device = m_factory();
    return TRUE;
}
