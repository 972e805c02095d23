/*
 * Moves option bits between a tuning style and the dialog controls, runs the section-heading menu,
 * draws the rows of the sections lists and reads numbers from up-down edits. ShowLinkPair and
 * EnableBlockOptions depend on ticks already on screen, so the link box and the block options have
 * to be shown before them. The heading menu sets the style's modified flag itself, whereas
 * StoreOption and ReadBlockOptions report a change and leave the marking to the caller.
 */
#include "partlist/styles/TuningOptions.h"

#include "hostapi/owl/TMenu.h"
#include "hostapi/owl/TValidator.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/styles/StyleResources.h"

#include <cstdlib>
#include <iterator>

namespace {

constexpr std::uint8_t LinkModeBits = 0x03;
constexpr std::uint8_t PositionsBit = 0x10;
constexpr unsigned HeadingMenuId = 620;
constexpr UINT CmFirstFontId = 8260, CmNextFontId = 8261, CmLeftId = 8262, CmCentreId = 8263,
               CmRightId = 8264, CmEmptyLinesId = 8265;
// The bit is stored in reverse: set means no empty lines. It shares options[1] with block options,
// whose bits there start at 0x04.
constexpr std::uint8_t NoEmptyLinesBit = 0x02;

// The executions page: a check box or the first of a radio pair, its byte and bit.
struct BlockOption {
    int id;
    int byte;
    std::uint8_t bit;
};
// ShowBlockOptions and ReadBlockOptions both walk this table, so one entry here covers showing and
// storing. The second number is the index into the style's options.
constexpr BlockOption blockOptions[] = {
    {944, 1, 0x04}, {945, 1, 0x08}, {946, 1, 0x10}, {947, 1, 0x20},
    {949, 1, 0x40}, {950, 1, 0x80}, {952, 2, 0x01}, {957, 2, 0x04},
};
// The second radio of a pair shows the bit clear.
constexpr int PairedRadio[][2] = {{947, 948}, {950, 951}};

} // namespace

// A missing control, or one that is not a TCheckBox, reads as unticked.
bool IsTicked(TDialog& dialog, int id) {
    auto* box = dynamic_cast<TCheckBox*>(dialog.GetControl(id));
    return box && box->GetCheck() == BF_CHECKED;
}

void ShowOption(TDialog& dialog, int id, bool on) {
    if (auto* box = dynamic_cast<TCheckBox*>(dialog.GetControl(id)))
        box->SetCheck(on ? BF_CHECKED : BF_UNCHECKED);
}

void EnableItem(TDialog& dialog, int id, bool enable) {
    if (TControl* control = dialog.GetControl(id)) control->EnableWindow(enable);
}

bool StoreOption(TDialog& dialog, int id, std::uint8_t& flags, std::uint8_t bits) {
    const bool on = IsTicked(dialog, id);
    // With flags 0x14 and bits 0x04, an unticked box gives 0x10 and the result is true; a ticked
    // one gives 0x14 again and the result is false.
    const std::uint8_t wanted = std::uint8_t(on ? flags | bits : flags & ~bits);
    if (wanted == flags) return false;
    flags = wanted;
    return true;
}

void ShowLinkPair(TDialog& dialog, const LinkControls& ids, const SpcTuningStyle& tuning) {
    const bool linked = IsTicked(dialog, ids.linkBox);
    const bool positions = tuning.options[0] & PositionsBit;
    if (!linked) {
        ShowOption(dialog, ids.insertOnly, false);
        ShowOption(dialog, ids.withPositions, false);
        EnableItem(dialog, ids.insertOnly, false);
        EnableItem(dialog, ids.withPositions, false);
        return;
    }
    // The link itself comes from the box on screen, but the mode and the positions bit come from
    // the style, so the style must be up to date first. With options[0] at 0x12 the second radio
    // is chosen; at 0x02 positions are off, so the first is chosen and the second disabled.
    const bool second = positions && (tuning.options[0] & LinkModeBits) == 2;
    ShowOption(dialog, ids.insertOnly, !second);
    ShowOption(dialog, ids.withPositions, second);
    EnableItem(dialog, ids.insertOnly, true);
    EnableItem(dialog, ids.withPositions, positions);
}

int ReadLinkMode(TDialog& dialog, const LinkControls& ids) {
    if (!IsTicked(dialog, ids.linkBox)) return 0;
    return IsTicked(dialog, ids.insertOnly) ? 1 : 2;
}

void ShowBlockOptions(TDialog& dialog, const SpcTuningStyle& tuning) {
    for (const BlockOption& option : blockOptions)
        ShowOption(dialog, option.id, tuning.options[option.byte] & option.bit);
    // This has to follow the loop above, since it reads the ticks of the first radios.
    for (const auto& pair : PairedRadio) ShowOption(dialog, pair[1], !IsTicked(dialog, pair[0]));
}

void EnableBlockOptions(TDialog& dialog, const SpcStyle& style, int executions) {
    const int variant = style.Variant();
    // For variant 1, a blank count of 3 and 5 executions enable the block controls, but 947 and
    // 948 stay disabled because they also need variant 2.
    const bool more = style.GetCountBlank() < executions;
    const bool blocks = variant == 2 || (variant == 1 && more);
    for (int id : {946, 952, 954, 956}) EnableItem(dialog, id, blocks);
    for (int id : {947, 948}) EnableItem(dialog, id, variant == 2 && more);
    const bool designations = IsTicked(dialog, 949);
    for (int id : {950, 951, 957}) EnableItem(dialog, id, designations);
}

bool ReadBlockOptions(TDialog& dialog, SpcTuningStyle& tuning) {
    bool changed = false;
    // The |= form calls StoreOption for each entry even after a change was found; a
    // short-circuiting || would leave the later options unstored.
    for (const BlockOption& option : blockOptions)
        changed |= StoreOption(dialog, option.id, tuning.options[option.byte], option.bit);
    return changed;
}

void SectionHeadings::Track(int buttonId) {
    const TControl* button = dialog_.GetControl(buttonId);
    // The button's Y plus its height is its lower edge; if the button is not found, the menu opens
    // at 0, 0.
    const TPoint corner = button ? TPoint(button->Attr.X, button->Attr.Y + button->Attr.H) : TPoint(0, 0);
    CreateAndTrackPopupMenu(&dialog_, HeadingMenuId, corner, 0, 0, this, StyleModule());
}

bool SectionHeadings::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<SectionHeadings> table{
        EvCommand(CmFirstFontId, &SectionHeadings::CmFirstFont),
        EvCommand(CmNextFontId, &SectionHeadings::CmNextFont),
        EvCommand(CmLeftId, &SectionHeadings::CmLeft),
        EvCommand(CmCentreId, &SectionHeadings::CmCentre),
        EvCommand(CmRightId, &SectionHeadings::CmRight),
        EvCommand(CmEmptyLinesId, &SectionHeadings::CmEmptyLines),
        EvCommandEnable(CmLeftId, &SectionHeadings::CeAlignment),
        EvCommandEnable(CmCentreId, &SectionHeadings::CeAlignment),
        EvCommandEnable(CmRightId, &SectionHeadings::CeAlignment),
        EvCommandEnable(CmEmptyLinesId, &SectionHeadings::CeEmptyLines),
    };
    // Until Bind has been called no command is taken, which is why the handlers can use tuning_
    // without a test.
    return tuning_ && table.Find(*this, info);
}

void SectionHeadings::Font(bool first) {
    // Leaving the font dialog without a true result does not mark the style as modified.
    if (ExecFontStyleDlg(&dialog_, tuning_->SectionTextStyle(1, first))) tuning_->modified = 1;
}

void SectionHeadings::Align(int alignment) {
    tuning_->SectionTextStyle(1, true).SetAlignment(alignment);
    tuning_->SectionTextStyle(1, false).SetAlignment(alignment);
    tuning_->modified = 1;
}

void SectionHeadings::CmEmptyLines() {
    tuning_->options[1] ^= NoEmptyLinesBit;
    tuning_->modified = 1;
}

void SectionHeadings::CeAlignment(TCommandEnabler& enabler) {
    // The first-line style stands for both, because Align sets the two together.
    const int alignment = tuning_->SectionTextStyle(1, true).Alignment();
    enabler.SetCheck(int(enabler.GetId() - CmLeftId) == alignment ? TCommandEnabler::Checked
                                                                  : TCommandEnabler::Unchecked);
}

void SectionHeadings::CeEmptyLines(TCommandEnabler& enabler) {
    enabler.SetCheck((tuning_->options[1] & NoEmptyLinesBit) ? TCommandEnabler::Unchecked
                                                             : TCommandEnabler::Checked);
}

std::string SectionRowText(const SpcStyleSection& section) {
    return section.IsSystem() ? StyleText(IDS_SYSTEM_SECTION)
                              : section.name.substr(0, section.name.find("\r\n"));
}

void DrawSectionRow(const SpcStyleSection& section, const SpcTuningSection* tuning, bool sorted,
                    ListRowDrawing& drawing) {
    drawing.AddText(SectionRowText(section), 3, 143);
    // Without a tuning section the three flag pictures are left out, while the other two can still
    // appear.
    const std::uint8_t flags = tuning ? tuning->flags : 0;
    const struct {
        bool on;
        unsigned bitmap;
    } marks[] = {{(flags & SpcTuningSection::Subsections) != 0, IDB_SUBSECTIONS},
                 {section.fillingMode != 0, IDB_FROM_TITLE_BLOCK},
                 {sorted, IDB_SORTED},
                 {(flags & SpcTuningSection::Geometry) != 0, IDB_GEOMETRY},
                 {(flags & SpcTuningSection::Positions) != 0, IDB_POSITIONS}};
    // Each picture has a fixed place, so the columns line up from row to row and an unset mark
    // leaves a gap. A section that is only sorted gets its picture at 151 + 25 * 2 = 201.
    for (size_t i = 0; i < std::size(marks); ++i)
        if (marks[i].on) drawing.AddPicture(marks[i].bitmap, 151 + 25 * int(i), 1);
}

bool ReadUpDownNumber(ItUpDownEdit& edit, int& value) {
    int low = 0, high = 0;
    // The limits come from the control itself, so a range given to the up-down applies here
    // without being repeated.
    edit.GetUpDown().GetRange(low, high);
    TRangeValidator range(low, high);
    const std::string text = edit.GetText();
    if (!range.IsValid(text.c_str())) {
        range.Error(edit.GetParentO());
        edit.SetFocus();
        return false;
    }
    value = int(std::strtol(text.c_str(), nullptr, 10));
    return true;
}
