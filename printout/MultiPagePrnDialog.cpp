/*
 * Runs the print dialog of a text editor window and passes the choices to the printer. SetupWindow
 * fills the controls once, and Refresh refills the ones that depend on the device or on the output
 * file whenever either changes. CmOk reads the controls into the public fields, and
 * PRINTTXTDOCUMENT copies these to the printer after the dialog has closed. The output name lives
 * in the caller's buffer, which the handlers rewrite in place; left empty at OK, it means the
 * printer's own port. Choosing the preview closes the dialog early and sends a command to the main
 * window instead.
 */
#include "printout/MultiPagePrnDialog.h"

#include "hostapi/owl/FileDialog.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/textkit/ApTextEdit.h"
#include "printout/GrPrinter.h"
#include "printout/PreviewLayout.h"
#include "printout/PrintInfo.h"
#include "printout/PrintResources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr unsigned DialogId = 7501;
// The size of the caller's name buffer, ending zero included. CmBrowse copies this many bytes out
// of it, so a shorter buffer would be read past its end.
constexpr unsigned PathLength = 260;
constexpr int PrintFileType = 34;
constexpr UINT HostPreviewCommand = 7140;

enum : int {
    DeviceText = 101, DeviceButton = 102, PageSizeText = 103, DocPageSizeText = 104, PageCountText = 105,
    CurrentPageText = 106, ScaleId = 107, FitButton = 108, PreviewButton = 109, AllPagesId = 110,
    CurrentPageId = 111, ListedPagesId = 112, PageListId = 113, ParityId = 115, OriginXId = 120, OriginYId = 121,
    FileBoxId = 201, FileLabelId = 202, FileEditId = 203, BrowseButton = 204, ColourId = 205, CopiesId = 209,
    CopiesSpinId = 210, CollateId = 211, ThinId = 212,
};

// Only the first four letters count, in either case, so "FILE:" and "file" both pass.
bool IsFilePort(const std::string& port) {
    return strncasecmp(port.c_str(), "FILE", 4) == 0;
}

bool Number(const TEdit& edit, double& value) {
    return ItLowRangeValidator::ParseNumber(edit.GetText().c_str(), value);
}

long Round(double v) {
    return std::lround(v);
}

// Cuts the text to 259 bytes so that the ending zero still fits. The buffer must have room for
// PathLength bytes.
void CopyName(char* buffer, const std::string& text) {
    const std::size_t n = std::min<std::size_t>(text.size(), PathLength - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// A run of digits from p on: its value, p moved past it; false when there is none.
bool Digits(const char*& p, long& value) {
    // The cast matters: isdigit is undefined for a negative char, which a byte above 127 can be.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    value = 0;
    // The value stops growing at 1000000000 however many digits follow, while p still moves past
    // them all.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) value = std::min(value * 10 + (*p - '0'), 1000000000L);
    return true;
}

void SkipBlanks(const char*& p) {
    while (*p == ' ' || *p == '\t') ++p;
}

int Ask(const std::string& arg, unsigned id) {
    return SysMessageBoxStr(arg.c_str(), id, PrintModule(), MB_YESNO | MB_ICONQUESTION);
}

void ShowText(TDialog& dialog, int id, const char* text) {
    if (TControl* c = dialog.GetControl(id)) c->SetWindowText(text);
}

void Tell(const std::string& arg, unsigned id) {
    SysMessageBoxStr(arg.c_str(), id, PrintModule(), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// Goes from the folder to the file: the folder must exist or be created, it must be writable, and
// an old file must be deleted. A true result therefore means that nothing stands under that name
// any more, so the caller should be ready to write it.
bool CheckOutputFile(const char* name) {
    namespace fs = std::filesystem;
    const fs::path file(name);
    const fs::path folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        if (Ask(folder.string(), 7323) != IDYES) return false;
        // create_directories also returns false when it had nothing to create, so the folder is
        // looked up once more before this counts as a failure.
        if (!fs::create_directories(folder, ec) && !fs::is_directory(folder, ec)) {
            Tell(folder.string(), 7324);
            return false;
        }
    }
    // A bare name such as "a.prn" has an empty parent path; the current folder is tested in its
    // place.
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    if (access(where.c_str(), W_OK) != 0) {
        Tell(where.string(), 7322);
        return false;
    }
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // existing file and leads to the question.
    if (!fs::exists(fs::symlink_status(file, ec))) return true;
    if (Ask(file.string(), 7319) != IDYES) return false;
    if (!fs::remove(file, ec)) {
        Tell(file.string(), 7321);
        return false;
    }
    return true;
}

// The name offered is the document's own with its extension replaced by that of the print file
// type. It goes straight into fileBuffer, which must outlive the dialog, as must the flag behind
// preview. A negative page count is taken as 0 when the page array is sized.
MultiPagePrnDialog::MultiPagePrnDialog(TWindow* parent, ApTextEdit& e, char* fileBuffer, bool* preview)
    : SiDialog(parent, DialogId, PrintModule()), editor(&e), file(fileBuffer), first(e.GetFirstPageNumber()),
      pages(unsigned(std::max(e.GetPageCount(), 0)), 1), preview_(preview) {
    CopyName(file, e.GetFileName());
    ReplaceExtension(file, GetTextFileExtension(PrintFileType));
    colourBox = new TCheckBox(this, ColourId, nullptr, PrintModule());
    thinBox = new TCheckBox(this, ThinId, nullptr, PrintModule());
    fileBox = new TCheckBox(this, FileBoxId, nullptr, PrintModule());
    fileLabel = new TStatic(this, FileLabelId, nullptr, PrintModule());
    fileEdit = new TEdit(this, FileEditId, nullptr, PathLength - 1, PrintModule());
    scaleEdit = new TEdit(this, ScaleId, nullptr, 0, PrintModule());
    copiesEdit = new ItUpDownEdit(this, CopiesId, CopiesSpinId, 1, 100, PrintModule());
    collateBox = new TCheckBox(this, CollateId, nullptr, PrintModule());
    allPages = new TRadioButton(this, AllPagesId, nullptr, PrintModule());
    currentPage = new TRadioButton(this, CurrentPageId, nullptr, PrintModule());
    listedPages = new TRadioButton(this, ListedPagesId, nullptr, PrintModule());
    pageList = new TEdit(this, PageListId, nullptr, 0, PrintModule());
    parityBox = new TComboBox(this, ParityId, 0, PrintModule());
    originXEdit = new PValEdit(this, OriginXId, nullptr, 0, PrintModule());
    originYEdit = new PValEdit(this, OriginYId, nullptr, 0, PrintModule());
}

void MultiPagePrnDialog::SetupWindow() {
    SiDialog::SetupWindow();
    fileBox->Uncheck();
    fileLabel->ShowWindow(SW_HIDE);
    // The validators and the starting "0" must be in place before Refresh, which looks up the
    // validators to set their real ranges and reads the numbers back.
    for (TEdit* origin : {originXEdit, originYEdit}) {
        origin->SetValidator(new ItLowRangeValidator(0, 0));
        origin->SetText("0");
    }
    Refresh();
    std::string size;
    editor->GetPageSizeText(size);
    ShowText(*this, DocPageSizeText, size.c_str());
    const int count = editor->GetPageCount();
    char text[64];
    // Twelve pages numbered from 5 show as "12 (5 - 16)".
    std::snprintf(text, sizeof text, "%d (%d - %d)", count, first, first + count - 1);
    ShowText(*this, PageCountText, text);
    scaleEdit->SetValidator(new ItLowRangeValidator(0.01, 100));
    scaleEdit->SetText("1.000");
    copiesEdit->SetPos(1);
    collateBox->Check();
    allPages->Check();
    currentPage->Uncheck();
    listedPages->Uncheck();
    const int current = editor->GetCurrentPage();
    // The editor counts pages from 0, and a negative index means no current page; that choice is
    // then disabled.
    if (current >= 0) {
        std::snprintf(text, sizeof text, "%d", current + 1);
        ShowText(*this, CurrentPageText, text);
    } else {
        ShowText(*this, CurrentPageText, "-");
        currentPage->EnableWindow(false);
    }
    pageList->SetText("");
    // The order of these entries is the order of the parities table in CmOk; change both together.
    for (unsigned id : {7506u, 7507u, 7508u}) parityBox->AddString(ItResId(id, PrintModule()));
    parityBox->SetSelIndex(0);
}

// Works from the printer's present state, so it can run again after any change of device or output
// file. With a file port the tick box gives way to a plain label and the name is always shown.
// Otherwise the name appears only while the box is ticked, and the port text follows the box.
void MultiPagePrnDialog::Refresh() {
    GrPrinter* printer = GrPrinter::Get();
    GrPrintData* record = GrPrinter::GetData();
    std::string port = GrPrinter::fileStr;
    if (record && IsFilePort(record->Port())) {
        fileBox->ShowWindow(SW_HIDE);
        fileLabel->ShowWindow(SW_SHOW);
        fileEdit->SetText(file);
    } else {
        // The box is hidden here when the device before this one printed to a file port; it takes
        // its place back from the label.
        if (!fileBox->IsWindowVisible()) {
            fileBox->ShowWindow(SW_SHOW);
            fileLabel->ShowWindow(SW_HIDE);
        }
        if (fileBox->GetCheck() == BF_CHECKED) {
            fileEdit->SetText(file);
        } else {
            if (record) port = record->Port();
            fileEdit->SetText("");
        }
    }
    const std::string device = record ? record->Device() : std::string(ItResId(7485, PrintModule()));
    char text[512];
    std::snprintf(text, sizeof text, "%s (%s)", device.c_str(), port.c_str());
    ShowText(*this, DeviceText, text);
    // Without a printer the page is taken as 210 x 297, so that fitting and the origin ranges
    // still have a size to work with.
    pageW_ = printer ? printer->pageWidth : 210;
    pageH_ = printer ? printer->pageHeight : 297;
    std::snprintf(text, sizeof text, "%ld x %ld", Round(pageW_), Round(pageH_));
    ShowText(*this, PageSizeText, text);
    colorType = printer ? printer->colorType : 0;
    colourBox->SetCheck(colorType != 0 ? BF_CHECKED : BF_UNCHECKED);
    colourBox->EnableWindow(printer != nullptr);
    thinBox->SetCheck(thinLines ? BF_CHECKED : BF_UNCHECKED);
    float w = 0, h = 0;
    editor->GetPageSize(&w, &h);
    const struct {
        TEdit* edit;
        // The origin may go from one document size before the paper's edge to the far edge. A
        // document 100 wide on a page 210 wide gives -100 to 210 for X.
        double low, high;
    } ranges[] = {{originXEdit, -double(Round(w)), double(Round(pageW_))}, {originYEdit, -double(h), pageH_}};
    for (const auto& r : ranges) {
        if (auto* v = dynamic_cast<ItLowRangeValidator*>(r.edit->GetValidator())) v->SetRange(r.low, r.high);
        double value = 0;
        // Text that is no number is left as typed, and so is a value within the range. Others move
        // to the nearest limit: with a range up to 210, an entry of 250 becomes "210.00".
        if (!Number(*r.edit, value) || (value >= r.low && value <= r.high)) continue;
        std::snprintf(text, sizeof text, "%.2f", std::clamp(value, r.low, r.high));
        r.edit->SetText(text);
    }
}

void MultiPagePrnDialog::CmDevice() {
    if (GrPrinter::Setup() == 1) Refresh();
}

// Leaving the name field decides the tick box: a name ticks it and becomes the output name, an
// empty field clears it. In the empty case the buffer keeps its old name, which Refresh shows
// again if the port is a file port.
void MultiPagePrnDialog::FileEditLeft() {
    const std::string text = fileEdit->GetText();
    if (!text.empty()) {
        CopyName(file, text);
        fileBox->Check();
    } else {
        fileBox->Uncheck();
    }
    Refresh();
}

void MultiPagePrnDialog::CmBrowse() {
    char name[PathLength];
    // The selection works on a copy, so cancelling leaves the name in use untouched.
    std::memcpy(name, file, PathLength);
    name[PathLength - 1] = '\0';
    const char* extension = GetTextFileExtension(PrintFileType);
    if (!SelectFileName(name, sizeof name, extension, GetTextFileFilter(PrintFileType))) return;
    fileBox->Check();
    // Refresh writes the old name into the field, so it has to run before the new one is stored
    // and shown.
    Refresh();
    // The name stays as chosen: file names are case-sensitive here.
    CopyName(file, name);
    fileEdit->SetText(file);
}

// Takes the smaller of the two ratios so that both sides fit. A document of 420 x 297 on a page of
// 210 x 297 gives min(0.5, 1) = 0.5. An empty document is left out, as its size would be the
// divisor.
void MultiPagePrnDialog::CmFit() {
    float w = 0, h = 0;
    editor->GetPageSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    scaleEdit->SetText(preview::FormatScale(std::min(pageW_ / w, pageH_ / h)).c_str());
}

// Moving the focus into the list raises EN_SETFOCUS, which brings PageListEntered into play.
void MultiPagePrnDialog::CmPageList() {
    pageList->SetFocus();
}

// The field can also be entered by mouse or Tab without touching the radio buttons, so all three
// are set by hand here.
void MultiPagePrnDialog::PageListEntered() {
    listedPages->Check();
    allPages->Uncheck();
    currentPage->Uncheck();
}

// The flag must be set before CmOk, which then closes the dialog without reading or checking any
// field.
void MultiPagePrnDialog::CmPreview() {
    *preview_ = true;
    CmOk();
}

// Reads numbers and ranges between commas as printed page numbers and adds their indexes to pages,
// which the caller has emptied. With pages 5 to 14, "3-6, 12" gives the indexes 0, 1 and 7: the
// range is cut to 5-6, and 12 - 5 is 7. A piece that does not start with a number is skipped, and
// whatever follows the number or range is ignored up to the next comma.
bool MultiPagePrnDialog::ReadPageList() {
    const long last = long(first) + editor->GetPageCount() - 1;
    const std::string text = pageList->GetText();
    for (const char* piece = text.c_str(); piece;) {
        const char* comma = std::strchr(piece, ',');
        const char* p = piece;
        piece = comma ? comma + 1 : nullptr;
        SkipBlanks(p);
        long n = 0, m = 0;
        if (!Digits(p, n)) continue;
        m = n;
        SkipBlanks(p);
        if (*p == '-') {
            while (*p == '-' || *p == ' ' || *p == '\t') ++p;
            // An open range such as "7-" means page 7 alone.
            if (!Digits(p, m)) m = n;
        }
        // A range may be written backwards: "9-7" is read as "7-9".
        if (n > m) std::swap(n, m);
        // The position starts over with each piece, since a later piece may name lower pages than
        // the one before.
        uint32_t at = 0;
        for (long k = std::max(n, long(first)); k <= m && k <= last; ++k) pages.AddSorted(int(k - first), at);
    }
    return pages.count > 0;
}

// Each failed check returns with the dialog still open, so the user can correct the entry. The
// output file is dealt with last, because CheckOutputFile may already delete an old file, and
// nothing should stop the printing after that.
void MultiPagePrnDialog::CmOk() {
    if (*preview_) {
        Destroy(IDOK);
        return;
    }
    if (!CanClose()) return;
    GrPrinter* printer = GrPrinter::Get();
    if (!printer) {
        GrPrinter::BadPrinterErrorMessage(nullptr);
        return;
    }
    if (!Number(*scaleEdit, scale)) scale = 1.0;
    copies = std::clamp(copiesEdit->GetPos(), 1, 100);
    collate = collateBox->GetCheck() == BF_CHECKED;
    // An earlier OK that failed may have left pages here, so the list starts empty.
    pages.count = 0;
    uint32_t at = 0;
    if (allPages->GetCheck() == BF_CHECKED) {
        for (int i = 0; i < editor->GetPageCount(); ++i) pages.AddSorted(i, at);
    } else if (currentPage->GetCheck() == BF_CHECKED) {
        if (editor->GetCurrentPage() >= 0) pages.AddSorted(editor->GetCurrentPage(), at);
    } else {
        ReadPageList();
    }
    if (pages.count == 0) {
        GrPrinter::ErrorMessage(7320);
        pageList->SetFocus();
        return;
    }
    static const signed char parities[] = {0, 1, -1};
    // The box's entries 0, 1 and 2 become 0, 1 and -1; with nothing selected, -1 is clamped to 0,
    // which is every page.
    parity = parities[std::clamp(parityBox->GetSelIndex(), 0, 2)];
    colorType = colourBox->GetCheck() == BF_CHECKED ? 3 : 0;
    thinLines = thinBox->GetCheck() == BF_CHECKED;
    Number(*originXEdit, originX);
    Number(*originYEdit, originY);
    originX = std::min(originX, printer->pageWidth);
    originY = std::min(originY, printer->pageHeight);
    if (fileBox->GetCheck() != BF_CHECKED && !IsFilePort(printer->data->Port())) {
        // An empty name tells the caller to print to the printer's port.
        file[0] = '\0';
        Destroy(IDOK);
        return;
    }
    CopyName(file, fileEdit->GetText());
    if (!*file) {
        GrPrinter::ErrorMessage(7311);
        fileEdit->SetFocus();
        return;
    }
    if (CheckOutputFile(file)) {
        Destroy(IDOK);
        return;
    }
    fileEdit->SetText(file);
    fileEdit->SetFocus();
}

bool MultiPagePrnDialog::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<MultiPagePrnDialog> table{
        EvCommand(DeviceButton, &MultiPagePrnDialog::CmDevice),
        EvChildNotify(FileBoxId, BN_CLICKED, &MultiPagePrnDialog::Refresh),
        EvChildNotify(FileEditId, EN_KILLFOCUS, &MultiPagePrnDialog::FileEditLeft),
        EvCommand(BrowseButton, &MultiPagePrnDialog::CmBrowse),
        EvCommand(FitButton, &MultiPagePrnDialog::CmFit),
        EvChildNotify(ListedPagesId, BN_CLICKED, &MultiPagePrnDialog::CmPageList),
        EvChildNotify(PageListId, EN_SETFOCUS, &MultiPagePrnDialog::PageListEntered),
        EvCommand(PreviewButton, &MultiPagePrnDialog::CmPreview),
        EvCommand(IDOK, &MultiPagePrnDialog::CmOk)};
    return table.Find(*this, info) || SiDialog::Find(info);
}

void PRINTTXTDOCUMENT(TWindow* window) {
    if (!GrPrinter::HasDefaultPrinter()) {
        GrPrinter::ErrorMessage(7301);
        return;
    }
    char file[PathLength] = {};
    auto* editor = dynamic_cast<ApTextEdit*>(window);
    if (!editor) return;
    bool preview = false;
    // The dialog writes into file and preview directly; both are declared before it and so outlive
    // it.
    MultiPagePrnDialog dialog(GetMainWindow(), *editor, file, &preview);
    if (dialog.Execute() != IDOK) return;
    if (preview) {
        // The command is posted, not sent, so it is handled after this function has returned to
        // the message loop.
        if (TWindow* main = GetMainWindow()) main->PostMessage(WM_COMMAND, HostPreviewCommand, 0);
        return;
    }
    editor->UpdateWindow();
    // The printer is fetched after the dialog because the device may have been changed there.
    GrPrinter* printer = GrPrinter::Get();
    if (!printer) {
        GrPrinter::BadPrinterErrorMessage(nullptr);
        return;
    }
    printer->copies = dialog.copies;
    printer->collate = dialog.collate != 0;
    printer->SetColorType(OutColorType(dialog.colorType));
    printer->thinLines = dialog.thinLines;
    GrPrinter::Print(*editor, dialog.scale, dialog.originX, dialog.originY, dialog.pages, dialog.parity, file);
}
