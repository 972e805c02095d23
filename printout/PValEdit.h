#pragma once

// The edit of a value of the text-print dialog: a paste goes straight to the control, so that a
// number copied with its surroundings (blanks, a line end) lands and is judged when the dialog
// reads it, where the validator would refuse it as typing.
#include "hostapi/owl/TControl.h"

class PValEdit : public TEdit {
public:
    using TEdit::TEdit;
    void Paste() override;
};
