#pragma once

// The title-block link combo box: the host's link attributes ("name|code") by name, then one empty
// entry for no link.
class TComboBox;

void FillSelectLink(TComboBox* combo);
// Selects the attribute of that code (the last one when several share it), else the empty entry.
int SetSelectLink(TComboBox* combo, unsigned code);
// The selected attribute's code; 0 for none, for the empty entry and for an attribute without one.
unsigned GetSelectLink(TComboBox* combo);
