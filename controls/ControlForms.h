#pragma once
// The forms of the skinned controls an editor runs with: what its bitmap
// button, drop-down selector, link field, lamp row and spin button do
// differently. Installed once at start, before any control is made (each
// control takes its form when it is constructed); line A's are the
// defaults.
#include "platform/base/Types.h"

// The drop-down selector's form.
struct SComboForm {
    // Its text layout and "NULL"-while-disabled settings take effect (else
    // the text keeps 5/20 insets, centred, in every state).
    BOOL textLayout = TRUE;
    BOOL nullOption = TRUE;
    // Enabling refreshes the caption from the chosen item.
    BOOL refreshOnEnable = TRUE;
    // A disabled caption is drawn in the selector's own font (else in the
    // context's).
    BOOL disabledOwnFont = TRUE;
    COLORREF disabledText = 0xCCCCCC;
    // An index outside the list clears the choice (else it changes nothing).
    BOOL clearOnBadIndex = FALSE;
    // A move sends 1626 to the parent (else it only hands the focus to the
    // open list).
    BOOL moveNotice = TRUE;
    // A disabled caption keeps the text layout's insets.
    BOOL disabledInsets = FALSE;
};

struct SControlForms {
    // The bitmap button's disabled caption can be moved down.
    BOOL bitButtonDisabledOffsetY = TRUE;
    SComboForm comboBox;
    // The link field's face.
    COLORREF showLinkFace = 0x484849;
    // The level lamp row's background and unlit lamps.
    COLORREF lampBackground = 0x7F7F7F;
    COLORREF lampUnlit = RGB(102, 102, 102);
    // The spin button's enabled caption is centred in its client rectangle
    // with the bottom moved up by this many pixels.
    int spinCaptionRaise = 0;
};

// The forms in force; null restores line A's.
void SetControlForms(const SControlForms* forms);
const SControlForms& ControlForms();
