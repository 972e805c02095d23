/*
 * Edits the tuning of a parts-list style: SetupWindow copies the tuning into the controls and CmOk
 * gathers them back. Positions, the texts file and the font settings go into the tuning as soon as
 * they are changed, while links, zones, headings, blocks and the two numbers wait for OK. Style
 * sections and tuning sections are matched by index, so SetupWindow pairs them before anything
 * reads a section. Stored changes set the tuning's modified mark, and setupDone_ holds back
 * notifications that come while the controls are being filled.
 */
#include "partlist/styles/SpcStyleDlg.h"

#include "hostapi/platform/MessageBox.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/documents/SpcResources.h"
#include "partlist/styles/SectionStyleDlg.h"
#include "partlist/styles/StyleResources.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr unsigned TuningDialogId = 8102;
constexpr int TabsId = 552, NameId = 871, LinkGroupId = 880, LinkId = 881, InsertOnlyId = 882,
              WithPositionsId = 883, PositionsId = 884, ZonesId = 885, DeleteGeometryId = 888,
              TextsFileId = 890, TextsButtonId = 891, ExecutionsId = 893, ExecutionsUpDownId = 894, GroupTextId = 895,
              GroupLabelId = 896, StartId = 898, StartUpDownId = 899, BottomUpId = 900, HeadingsId = 901,
              FontFromLayoutId = 902, HeadingMenuId = 903, ObjectFontId = 904, SectionsId = 905,
              EditSectionId = 906, DesignationsId = 949;
constexpr LinkControls linkIds{LinkId, InsertOnlyId, WithPositionsId, PositionsId};
constexpr std::uint8_t ZonesBit = 0x04, HeadingsBit = 0x08, PositionsBit = 0x10, DeleteBits = 0x60,
                       OwnFontBit = 0x02, BottomUpBit = 0x08;

// Gives a style without sections its system section and tuning section.
void EnsureSystemSection(SpcStyle& style, SpcTuningStyle& tuning) {
    uint32_t index = 0;
    if (style.sections.count == 0) style.sections.AddSorted(new SpcStyleSection("", 1), index);
    // Pairing runs whether or not a section was added, because the dialog indexes both section
    // arrays with the same number.
    style.PairTuningSections(tuning);
}

} // namespace

SpcStyleDlg::SpcStyleDlg(TWindow* parent, SpcStyle& style, SpcTuningStyle*& tuning, int* sectionChanges,
                         bool hideLink)
    : SiDialog(parent, TuningDialogId, StyleModule()), style_(style),
      tuning_(tuning ? tuning : style.GetDefTuningStyle()), sectionChanges_(sectionChanges), hideLink_(hideLink),
      tabs_(new TTabControl(this, TabsId)),
      executions_(new ItUpDownEdit(this, ExecutionsId, ExecutionsUpDownId, 1, 255)),
      start_(new ItUpDownEdit(this, StartId, StartUpDownId, 1, 30000)), sections_(new ItListBox(this, SectionsId, [this](int row, ListRowDrawing& d) { DrawSection(row, d); })),
      headings_(*this) {
    executions_->LimitText(5);
    start_->LimitText(6);
    // The heading menu works on the tuning chosen above, so it is bound only after tuning_ is set.
    headings_.Bind(*tuning_);
}

bool SpcStyleDlg::OnlySystemSection() const {
    return style_.sections.count == 1 && style_.sections[0]->IsSystem();
}

// Runs at setup and after each tab change, so the link controls stay hidden whichever page is
// selected.
void SpcStyleDlg::HideLink() {
    if (!hideLink_) return;
    for (int id : {LinkId, InsertOnlyId, WithPositionsId, LinkGroupId})
        if (TControl* control = GetControl(id)) control->ShowWindow(SW_HIDE);
}

void SpcStyleDlg::SetupWindow() {
    SiDialog::SetupWindow();
    SpcTuningStyle& t = *tuning_;
    if (TControl* name = GetControl(NameId)) name->SetWindowText(style_.name.c_str());
    tabs_->Add("&Настройка");
    tabs_->Add("&Разделы");
    tabs_->Add("&Блоки исполн.");
    tabs_->SetSel(0);
    EnsureSystemSection(style_, t);
    // An undivided style has no list row to pick, so its first section and tuning section are kept
    // for CmEditSection. Both can be indexed only after the pairing above.
    if (!style_.IsDivided()) section_ = style_.sections[0], tuningSection_ = t.sections[0];
    if (TControl* texts = GetControl(TextsFileId)) texts->SetWindowText(CompressPath(t.textsFile).c_str());
    // The low two bits hold the link mode; 0 is no link and 1 to 3 tick the box.
    ShowOption(*this, LinkId, (t.options[0] & 0x03) != 0);
    HideLink();
    if (!hideLink_) ShowLinkPair(*this, linkIds, t);
    ShowOption(*this, ZonesId, t.options[0] & ZonesBit);
    ShowOption(*this, PositionsId, t.options[0] & PositionsBit);
    // The box follows 0x20 alone, while CmOk passes StoreOption the mask DeleteBits, which is 0x20
    // and 0x40 together.
    ShowOption(*this, DeleteGeometryId, t.options[0] & 0x20);
    ShowOption(*this, BottomUpId, t.options[2] & BottomUpBit);
    executions_->SetPos(t.executions);
    start_->SetPos(t.startPosition);
    const int variant = style_.Variant();
    if (variant != 0) {
        // The variant is an offset from the base string: variant 2 appends string IDS_STYLE_GROUP
        // + 2 to the common text.
        const std::string text = StyleText(IDS_STYLE_GROUP) + StyleText(IDS_STYLE_GROUP + unsigned(variant));
        if (TControl* group = GetControl(GroupTextId)) group->SetWindowText(text.c_str());
    } else {
        for (int id : {GroupTextId, GroupLabelId})
            if (TControl* control = GetControl(id)) control->ShowWindow(SW_HIDE);
    }
    executions_->EnableWindow(variant != 0);
    ShowOption(*this, HeadingsId, style_.IsDivided() && (t.options[0] & HeadingsBit));
    FillSections();
    EnableItem(*this, EditSectionId, style_.IsDivided());
    EnableItem(*this, HeadingsId, !OnlySystemSection());
    EnableItem(*this, HeadingMenuId, !OnlySystemSection());
    UpdateFontButtons();
    sections_->SetSelIndex(0);
    ShowBlockOptions(*this, t);
    EnableBlockOptions(*this, style_, t.executions);
    // Last, because setting the numbers above makes the edit controls send EN_CHANGE, which
    // CmExecutions must ignore until the rest is filled.
    setupDone_ = true;
}

void SpcStyleDlg::FillSections() {
    // Clearing the list loses the selection, so it is read first and restored after refilling. For
    // an undivided style the list stays empty.
    const int selected = sections_->GetSelIndex();
    sections_->ClearList();
    if (!style_.IsDivided()) return;
    for (uint32_t i = 0; i < style_.sections.count; ++i) {
        const SpcStyleSection& section = *style_.sections[i];
        sections_->AddString(SectionRowText(section).c_str());
    }
    sections_->SetSelIndex(selected);
}

void SpcStyleDlg::DrawSection(int row, ListRowDrawing& drawing) const {
    // Here the sort mark tells the tuning section's own sorting.
    const SpcTuningSection* tuning = uint32_t(row) < tuning_->sections.count ? tuning_->sections[uint32_t(row)] : nullptr;
    const bool sorted = tuning && (tuning->flags & SpcTuningSection::Sorted);
    if (uint32_t(row) < style_.sections.count) DrawSectionRow(*style_.sections[uint32_t(row)], tuning, sorted, drawing);
}

void SpcStyleDlg::UpdateFontButtons() {
    const bool own = tuning_->options[2] & OwnFontBit;
    EnableItem(*this, ObjectFontId, own);
    // The box is the reverse of the stored bit: ticked means the font comes from the layout and
    // the object font button is off.
    ShowOption(*this, FontFromLayoutId, !own);
}

bool SpcStyleDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<SpcStyleDlg> table{
        EvCommand(IDOK, &SpcStyleDlg::CmOk),
        EvCommand(PositionsId, &SpcStyleDlg::CmPositions),
        EvCommand(TextsButtonId, &SpcStyleDlg::CmTextsFile),
        EvCommand(LinkId, &SpcStyleDlg::CmLink),
        EvChildNotify(ExecutionsId, EN_CHANGE, &SpcStyleDlg::CmExecutions),
        EvChildNotify(SectionsId, LBN_DBLCLK, &SpcStyleDlg::CmEditSection),
        EvCommand(EditSectionId, &SpcStyleDlg::CmEditSection),
        EvCommand(HeadingMenuId, &SpcStyleDlg::CmHeadingMenu),
        EvCommand(HeadingsId, &SpcStyleDlg::CmHeadingsShown),
        EvCommand(ObjectFontId, &SpcStyleDlg::CmObjectFont),
        EvCommand(FontFromLayoutId, &SpcStyleDlg::CmFontFromLayout),
        EvCommand(DesignationsId, &SpcStyleDlg::CmDesignations),
        EvNotify(TabsId, TCN_SELCHANGE, &SpcStyleDlg::TabControlSelectionProcessing),
    };
    // The heading menu gets the events this table does not take, and the base dialog those left
    // over.
    return table.Find(*this, info) || headings_.Find(info) || SiDialog::Find(info);
}

LRESULT SpcStyleDlg::TabControlSelectionProcessing(NMHDR&) {
    // Holds the dialog on the first page until setup is done.
    if (!setupDone_) tabs_->SetSel(0);
    HideLink();
    return 0;
}

void SpcStyleDlg::CmLink() {
    ShowLinkPair(*this, linkIds, *tuning_);
}

void SpcStyleDlg::CmPositions() {
    // Stored at once, before ShowLinkPair receives the tuning, so CmOk has no need to read this
    // box.
    StoreOption(*this, PositionsId, tuning_->options[0], PositionsBit);
    ShowLinkPair(*this, linkIds, *tuning_);
    tuning_->modified = 1;
}

void SpcStyleDlg::CmTextsFile() {
    const std::string chosen = SelectFileName(PredefinedTextsFileType, tuning_->textsFile, this);
    if (chosen.empty()) return;
    tuning_->textsFile = chosen;
    if (TControl* texts = GetControl(TextsFileId)) texts->SetWindowText(CompressPath(chosen).c_str());
    tuning_->modified = 1;
}

void SpcStyleDlg::CmExecutions() {
    if (setupDone_) EnableBlockOptions(*this, style_, executions_->GetPos());
}

void SpcStyleDlg::CmDesignations() {
    EnableBlockOptions(*this, style_, executions_->GetPos());
}

void SpcStyleDlg::CmHeadingsShown() {
    EnableItem(*this, HeadingMenuId, IsTicked(*this, HeadingsId));
}

void SpcStyleDlg::CmFontFromLayout() {
    const bool own = !IsTicked(*this, FontFromLayoutId);
    tuning_->options[2] = std::uint8_t(own ? tuning_->options[2] | OwnFontBit : tuning_->options[2] & ~OwnFontBit);
    UpdateFontButtons();
    tuning_->modified = 1;
}

void SpcStyleDlg::CmObjectFont() {
    // The font dialog opens only while the own-font bit is set, and the mark is set only when it
    // returns true.
    if ((tuning_->options[2] & OwnFontBit) && ExecFontStyleDlg(this, tuning_->objectFont)) tuning_->modified = 1;
}

void SpcStyleDlg::CmHeadingMenu() {
    headings_.Track(HeadingMenuId);
}

void SpcStyleDlg::CmEditSection() {
    const int index = style_.IsDivided() ? sections_->GetSelIndex() : 0;
    // Index -1, no selection, turns into a huge unsigned value and is refused too. The index must
    // exist in both arrays because the two sections are edited as a pair.
    if (index < 0 || uint32_t(index) >= style_.sections.count || uint32_t(index) >= tuning_->sections.count) {
        ErrorSPC(IDS_SECTIONS_EMPTY);
        return;
    }
    SpcStyleSection& section = section_ ? *section_ : *style_.sections[uint32_t(index)];
    SpcTuningSection& tuningSection = tuningSection_ ? *tuningSection_ : *tuning_->sections[uint32_t(index)];
    if (!section.CheckArrColumn(this, false)) return;
    // The section dialog works on copies, so Cancel leaves the originals alone; OK assigns both
    // back in place, which keeps pointers to the sections valid.
    SpcStyleSection sectionCopy(section);
    SpcTuningSection tuningCopy(tuningSection);
    bool changed = false;
    int changes = 0;
    std::unique_ptr<SectionStyleDlg> dialog(CreateSectionStyleDlg(this, sectionCopy, tuningCopy, changed,
                                                                   sectionChanges_ ? &changes : nullptr, hideLink_));
    if (dialog->Execute() != IDOK) return;
    section.Assign(sectionCopy);
    tuningSection.Assign(tuningCopy);
    FillSections();
    if (changed) tuning_->modified = 1;
    if (sectionChanges_ && changes != 0 && *sectionChanges_ != changes && *sectionChanges_ != 3) *sectionChanges_ += changes;
}

void SpcStyleDlg::CmOk() {
    int executions = 0, start = 0;
    if (!ReadUpDownNumber(*executions_, executions) || !ReadUpDownNumber(*start_, start)) return;
    // Nothing is written before every field is accepted.
    if (!CanClose()) return;
    SpcTuningStyle& t = *tuning_;
    bool modified = false;
    // The call stands to the right of |=, which evaluates it even when modified is already true;
    // || would leave the later options unstored.
    modified |= StoreOption(*this, ZonesId, t.options[0], ZonesBit);
    modified |= StoreOption(*this, HeadingsId, t.options[0], HeadingsBit);
    modified |= StoreOption(*this, BottomUpId, t.options[2], BottomUpBit);
    modified |= StoreOption(*this, DeleteGeometryId, t.options[0], DeleteBits);
    // The extra-calculation option (bit 7) has no control here: it stays as it was.
    if (!hideLink_) {
        const int mode = ReadLinkMode(*this, linkIds);
        // Only the two mode bits are replaced: 0x96 with mode 1 gives 0x94 | 0x01, which is 0x95.
        if (mode != (t.options[0] & 0x03)) t.options[0] = std::uint8_t((t.options[0] & ~0x03) | mode), modified = true;
    }
    modified |= ReadBlockOptions(*this, t);
    // The edit ranges, 1 to 255 and 1 to 30000, fit the narrower types used here.
    if (executions != t.executions) t.executions = std::uint8_t(executions), modified = true;
    if (start != t.startPosition) t.startPosition = std::int16_t(start), modified = true;
    if (modified) t.modified = 1;
    TDialog::CmOk();
}

SpcStyleDlg* CreateSpcStyleDlg(TWindow* parent, SpcStyle& style, SpcTuningStyle*& tuning, int* sectionChanges,
                               bool hideLink) {
    return new SpcStyleDlg(parent, style, tuning, sectionChanges, hideLink);
}
