#pragma once

// What the parts-list style dialog and the tuning dialog share of a tuning style: the link to the
// assembly drawing (a check box and a radio pair that needs positions), the block options of the
// executions page, the section-heading menu with its fonts, alignment and empty lines, and the
// rows of their sections lists.
#include "hostapi/owl/ItListBox.h"
#include "hostapi/owl/TDialog.h"
#include "hostapi/styles/SpcStyle.h"

// The controls of the link to the assembly drawing.
struct LinkControls {
    int linkBox;       // link on
    int insertOnly;    // "only insert objects"
    int withPositions; // "link with the position count"
    int positionsBox;  // "count positions"
};

// Sets the radio pair from the link box and the tuning style: off clears and disables both; on
// selects by the stored mode, the second only while positions are counted.
void ShowLinkPair(TDialog& dialog, const LinkControls& ids, const SpcTuningStyle& tuning);
// The link mode the controls give: 0 off, 1 insert only, 2 with positions.
int ReadLinkMode(TDialog& dialog, const LinkControls& ids);

// Shows the executions page's options of the tuning style.
void ShowBlockOptions(TDialog& dialog, const SpcTuningStyle& tuning);
// Enables the block options for the style's variant with that number of executions.
void EnableBlockOptions(TDialog& dialog, const SpcStyle& style, int executions);
// Reads the executions page's options back; true when one of them changed.
bool ReadBlockOptions(TDialog& dialog, SpcTuningStyle& tuning);

// The whole number typed in an up-down edit, within the up-down's range; otherwise the range
// validator's message, the focus on the edit and false: a byte or a word would keep a wrapped number.
bool ReadUpDownNumber(ItUpDownEdit& edit, int& value);

// Sets a bit from a check box of the dialog; true when it changed.
bool StoreOption(TDialog& dialog, int id, std::uint8_t& flags, std::uint8_t bits);
void ShowOption(TDialog& dialog, int id, bool on);
bool IsTicked(TDialog& dialog, int id);
void EnableItem(TDialog& dialog, int id, bool enable);

// The section-heading menu: first-line and following-line fonts, alignment of both, and whether
// empty lines are made. Its commands go to the dialog, which passes them on here.
class SectionHeadings : public TEventHandler {
public:
    explicit SectionHeadings(TDialog& dialog) : dialog_(dialog) {}
    void Bind(SpcTuningStyle& tuning) { tuning_ = &tuning; }
    // Shows the menu at the lower left corner of the button.
    void Track(int buttonId);
    bool Find(TEventInfo& info) override;

private:
    TDialog& dialog_;
    SpcTuningStyle* tuning_ = nullptr;

    void Font(bool first);
    void Align(int alignment);
    void CmFirstFont() { Font(true); }
    void CmNextFont() { Font(false); }
    void CmLeft() { Align(0); }
    void CmCentre() { Align(1); }
    void CmRight() { Align(2); }
    void CmEmptyLines();
    void CeAlignment(TCommandEnabler& enabler);
    void CeEmptyLines(TCommandEnabler& enabler);
};

// A row of a sections list: the section's name up to its first line break, or "Системный" for the
// system section.
std::string SectionRowText(const SpcStyleSection& section);
// Draws a row of a sections list: its text, then the status pictures of the tuning section (may be
// null) and the section: subsections on, filled from the title block, sorted (as the caller
// judges), geometry attached, positions set.
void DrawSectionRow(const SpcStyleSection& section, const SpcTuningSection* tuning, bool sorted,
                    ListRowDrawing& drawing);
