/*
 * Builds the strings, dialog templates and one bitmap of the document dialogs in code and adds
 * them to the module that SpcModule returns. Each builder function returns a finished template;
 * SpcDialogModule runs them all on its first call and afterwards only hands back the module.
 * Dialogs with tabs have one template holding the controls of all their pages, plus a small
 * template per page that names the controls belonging to it. Anything that needs these resources
 * has to get the module through SpcDialogModule or SpcDialogText, since nothing is registered
 * before that.
 */
#include "partlist/documents/SpcDialogResources.h"

#include "hostapi/owl/PyPropertyDialog.h"
#include "hostapi/owl/TControl.h"
#include "partlist/documents/SpcResources.h"

#include <iterator>

namespace {

// Keyed by id, so the order of the entries is free. The CM_ entries use the command ids themselves
// as string ids: the buttons with these ids have empty captions in the templates, and their
// wording is kept here. The %s in the detach message takes one string argument, which a changed
// text must keep.
const StringTableEntry strings[] = {
    {IDS_FILE_NAME, "Имя файла"},
    {IDS_COMMENT, "Комментарий"},
    {IDS_COLUMN_NAME, "Имя колонки"},
    {IDS_COLUMN_VALUE, "Значение"},
    {IDS_CHANGE_TABLE_OBJECT, "Дополнительные параметры объекта таблицы изменений"},
    {IDS_DETACH_TITLE, "Отключение документов от спецификации"},
    {IDS_DETACH_DOCUMENT, "Документ %s\n удаляется из списка документов спецификации"},
    {IDS_DOCUMENT_READ_ERROR,
     "При считывании файла документа произошла ошибка. Документ, возможно, отображен некорректно."},
    {IDS_NO_DOCUMENT_NAME, "Не определено имя файла документа"},
    {IDS_NOT_IN_FOLDER, "Файл документа не найден в данной папке."},
    {IDS_SEVERAL_FILES, "Селектировано несколько файлов."},
    {IDS_DOCUMENT_OPEN, "Документ загружен на редактирование."},
    {IDS_PREVIEW_OFF, "Просмотр выключен."},
    {CM_ATTACH_DOCUMENT, "Подключить документ"},
    {CM_DETACH_DOCUMENT, "Отключить документ"},
    {CM_EDIT_DOCUMENT, "Редактировать документ"},
    {CM_DOCUMENT_UP, "Переместить документ в списке вверх"},
    {CM_DOCUMENT_DOWN, "Переместить документ в списке вниз"},
};

DialogTemplate AssemblyDialog() {
    DialogTemplate d{IDD_ASSEMBLY, "Управление сборкой", {{IDC_DOCUMENT_LIST, "LISTBOX", ""}}};
    // Relies on the five command ids being consecutive, 25001 to 25005: the loop makes one button
    // for each, in id order. A command numbered outside this range would get no button, and a gap
    // would produce a button without a command.
    for (unsigned id = CM_ATTACH_DOCUMENT; id <= CM_DOCUMENT_DOWN; ++id)
        d.items.push_back({id, "BUTTON", "", BS_PUSHBUTTON});
    d.items.push_back({IDC_PREVIEW, "STATIC", ""});
    d.items.push_back({IDC_PREVIEW_MESSAGE, "STATIC", ""});
    d.items.push_back({IDC_PREVIEW_OFF, "BUTTON", "В&ыключить просмотр", BS_AUTOCHECKBOX});
    // Id 1 is IDOK in Windows, so leaving this dialog arrives as OK; there is no cancel button
    // here.
    d.items.push_back({1, "BUTTON", "&Выход", BS_DEFPUSHBUTTON});
    d.items.push_back({9, "BUTTON", "С&правка", BS_PUSHBUTTON});
    return d;
}

// Serves SpcChoiceListDlg, which attaches its list, view box and check box to these ids. Buttons 1
// and 2 are IDOK and IDCANCEL: the first goes to the dialog's own CmOk, the second is left to the
// base class.
DialogTemplate ChooseSheetDialog() {
    return {IDD_CHOOSE_SHEET,
            "Выберите лист сборочного чертежа",
            {{IDC_DOCUMENT_LIST, "LISTBOX", ""},
             {IDC_PREVIEW, "STATIC", ""},
             {IDC_PREVIEW_MESSAGE, "STATIC", ""},
             {IDC_PREVIEW_OFF, "BUTTON", "В&ыключить просмотр", BS_AUTOCHECKBOX},
             {1, "BUTTON", "OK", BS_DEFPUSHBUTTON},
             {2, "BUTTON", "Отмена", BS_PUSHBUTTON},
             {9, "BUTTON", "С&правка", BS_PUSHBUTTON}}};
}

// Both pages' controls stand in the one template; the tab control shows them by page.
DialogTemplate StampDialog() {
    // WS_GROUP starts a new radio group at the automatic button and again at kilograms. Windows
    // clears the other automatic radio buttons of the same group on a click, so without the second
    // mark choosing a unit would also clear the choice between automatic and on request.
    return {IDD_STAMP,
            "Дополнительные параметры основной надписи",
            {{IDC_STAMP_TABS, "SysTabControl32", ""},
             {IDC_STAMP_FRAME, "STATIC", ""},
             {IDC_MODEL_LIST, "LISTBOX", "", LBS_OWNERDRAWFIXED, 10, 30, 370, 100},
             {IDC_PREVIEW, "STATIC", ""},
             {IDC_PREVIEW_MESSAGE, "STATIC", ""},
             {IDC_PREVIEW_OFF, "BUTTON", "В&ыключить просмотр", BS_AUTOCHECKBOX},
             {IDC_LINK, "BUTTON", "&Связать", BS_PUSHBUTTON},
             {IDC_SYNCHRONISE, "BUTTON", "&Синхронизировать основную надпись", BS_AUTOCHECKBOX},
             {IDC_AUTOMATIC, "BUTTON", "&автоматически", BS_AUTORADIOBUTTON | WS_GROUP},
             {IDC_ON_REQUEST, "BUTTON", "по &запросу", BS_AUTORADIOBUTTON},
             {IDC_MASS, "BUTTON", "синхронизировать значение &массы", BS_AUTOCHECKBOX},
             {IDC_UNIT_GROUP, "BUTTON", "", BS_GROUPBOX},
             {IDC_KILOGRAMS, "BUTTON", "килограммы", BS_AUTORADIOBUTTON | WS_GROUP},
             {IDC_GRAMS, "BUTTON", "граммы", BS_AUTORADIOBUTTON},
             {IDC_TONNES, "BUTTON", "тонны", BS_AUTORADIOBUTTON},
             {IDC_KILOGRAMS_TEXT, "EDIT", ""},
             {IDC_GRAMS_TEXT, "EDIT", ""},
             {IDC_TONNES_TEXT, "EDIT", ""},
             {IDC_DECIMALS_LABEL, "STATIC", "&Количество знаков после запятой"},
             {IDC_DECIMALS, "EDIT", ""},
             {IDC_DECIMALS_SPIN, "msctls_updown32", ""},
             {1, "BUTTON", "OK", BS_DEFPUSHBUTTON},
             {2, "BUTTON", "Отмена", BS_PUSHBUTTON},
             {9, "BUTTON", "С&правка", BS_PUSHBUTTON}}};
}

// The title block dialog's two pages, their controls in the dialog's template.
DialogTemplate StampModelPage() {
    // Names the controls of this page only; their captions and the list's owner-draw style and
    // position come from StampDialog, so the ids here must also exist there.
    return {IDD_STAMP_MODEL_PAGE,
            "Модель",
            {{IDC_MODEL_LIST, "LISTBOX", ""},
             {IDC_PREVIEW, "STATIC", ""},
             {IDC_PREVIEW_MESSAGE, "STATIC", ""},
             {IDC_PREVIEW_OFF, "BUTTON", ""},
             {IDC_LINK, "BUTTON", ""}}};
}

DialogTemplate StampSynchronisationPage() {
    DialogTemplate page{IDD_STAMP_SYNCHRONISATION_PAGE, "Синхронизация", {}};
    // Walks ids 377 to 392 and leaves out 381 and 382, which belong to the model page: 16 ids less
    // 2 give 14 items. Only the id is filled in, class and text stay empty. A new control numbered
    // inside this range joins the page by itself and needs an entry in StampDialog too.
    for (unsigned id = IDC_SYNCHRONISE; id <= IDC_DECIMALS_SPIN; ++id)
        if (id != IDC_LINK && id != IDC_MODEL_LIST) page.items.push_back({id, "", ""});
    return page;
}

// The mark of the model the title block follows: a dark square on light, 12 dots.
BitmapResource ChosenModelMark() {
    // All 144 pixels start as opaque white, and the loops then darken rows and columns 1 to 10.
    // That leaves a dark square of 10 by 10 inside a white border one pixel wide; the first dark
    // pixel is at 1 * 12 + 1 = 13.
    BitmapResource mark{IDB_CHOSEN_MODEL, 12, 12, std::vector<std::uint32_t>(12 * 12, 0xFFFFFFFF)};
    for (int y = 1; y < 11; ++y)
        for (int x = 1; x < 11; ++x) mark.pixels[size_t(y * 12 + x)] = 0xFF000000;
    return mark;
}

// The three pages of the object's additional parameters; the dialog holds their controls, which
// its tab control shows page by page.
DialogTemplate ObjectSettingsPage() {
    // The drop-down list style lets the user pick a subsection name but not type one.
    return {IDD_OBJECT_SETTINGS_PAGE,
            "&Настройки",
            {{IDC_SUBSECTION_NAME, "COMBOBOX", "", CBS_DROPDOWNLIST},
             {IDC_SUBSECTION_NUMBER, "EDIT", ""},
             {IDC_SUBSECTION_SPIN, "msctls_updown32", ""},
             {IDC_DISPLAY_FRAME, "BUTTON", "", BS_GROUPBOX},
             {IDC_POSITION_INCREASES, "BUTTON", "Позиция о&бъекта возрастает", BS_AUTOCHECKBOX},
             {IDC_SHOW_IN_TABLE, "BUTTON", "Показывать объект в &таблице", BS_AUTOCHECKBOX},
             {IDC_HIDE_POSITION, "BUTTON", "Пози&цию не показывать", BS_AUTOCHECKBOX},
             {IDC_IS_VARIANT, "BUTTON", "Объект &является исполнением", BS_AUTOCHECKBOX},
             {IDC_DEFAULT_SETTINGS, "BUTTON", "Настройки по &умолчанию", BS_PUSHBUTTON},
             {IDC_ON_NEW_SHEET, "BUTTON", "Разме&щать на новом листе", BS_AUTOCHECKBOX},
             {IDC_TO_PROTOTYPE, "BUTTON", "П&ередавать объект в прототип", BS_AUTOCHECKBOX},
             {IDC_RESTORE_FRAME, "BUTTON", "", BS_GROUPBOX},
             {IDC_RESTORE_TEXT, "BUTTON", "Привести тек&стовую часть к исходному виду", BS_AUTOCHECKBOX},
             {IDC_RESTORE_TEXT_LABEL, "STATIC", ""}}};
}

DialogTemplate ObjectDocumentsPage() {
    DialogTemplate d{IDD_OBJECT_DOCUMENTS_PAGE, "&Документы", {{IDC_DOCUMENT_LIST, "LISTBOX", ""}}};
    // Same consecutive run of command ids as in AssemblyDialog, so both dialogs offer the same
    // five buttons under the same ids.
    for (unsigned id = CM_ATTACH_DOCUMENT; id <= CM_DOCUMENT_DOWN; ++id)
        d.items.push_back({id, "BUTTON", "", BS_PUSHBUTTON});
    d.items.push_back({IDC_PREVIEW, "STATIC", ""});
    d.items.push_back({IDC_PREVIEW_MESSAGE, "STATIC", ""});
    d.items.push_back({IDC_PREVIEW_OFF, "BUTTON", "В&ыключить просмотр", BS_AUTOCHECKBOX});
    d.items.push_back({IDC_COMMENT_LABEL, "STATIC", ""});
    d.items.push_back({IDC_DOCUMENT_COMMENT, "EDIT", ""});
    d.items.push_back({IDC_PASS_CHANGES, "BUTTON", "Передавать и&зменения в документ", BS_AUTOCHECKBOX});
    return d;
}

DialogTemplate ObjectColumnsPage() {
    // The page consists of a single placeholder that carries the property list's id.
    return {IDD_OBJECT_COLUMNS_PAGE, "Д&оп. колонки", {{PyPropertyList::Id, "STATIC", ""}}};
}

DialogTemplate ObjectParamsDialog() {
    DialogTemplate d{IDD_OBJECT_PARAMS,
                     "Дополнительные параметры объекта спецификации",
                     {{IDC_PARAMS_TABS, "SysTabControl32", ""}, {IDC_PARAMS_FRAME, "STATIC", ""}}};
    // Copies the items of all three pages behind the tab control and its frame, so a control added
    // to a page builder appears in the dialog as well. As they end up in one window, an id may not
    // be used on two of these pages: a lookup by id could not tell the controls apart.
    for (const DialogTemplate& page : {ObjectSettingsPage(), ObjectDocumentsPage(), ObjectColumnsPage()})
        d.items.insert(d.items.end(), page.items.begin(), page.items.end());
    // The closing buttons are added after the pages and belong to none of them, so they are not
    // tied to a tab.
    d.items.push_back({1, "BUTTON", "OK", BS_DEFPUSHBUTTON});
    d.items.push_back({2, "BUTTON", "Отмена", BS_PUSHBUTTON});
    d.items.push_back({9, "BUTTON", "С&правка", BS_PUSHBUTTON});
    return d;
}

// The side pages of the editing window, laid out in pixels: the list on the left, the picture in
// its frame on the right, the buttons along the bottom, the size grip in the corner.
DialogTemplate DocumentsPage() {
    // The picture lies inside its frame: it spans 215 to 325 across and 15 to 110 down, the frame
    // 210 to 330 and 5 to 115. Moving one means moving the other.
    DialogTemplate d{IDD_DOCUMENTS_PAGE,
                     "",
                     {{IDC_DOCUMENT_LIST, "SysListView32", "", 0, 5, 5, 200, 160},
                      {IDC_PREVIEW_FRAME, "BUTTON", "", BS_GROUPBOX, 210, 5, 120, 110},
                      {IDC_PREVIEW, "STATIC", "", 0, 215, 15, 110, 95},
                      {IDC_PREVIEW_MESSAGE, "STATIC", "", 0, 210, 120, 120, 40},
                      {CM_EDIT_DOCUMENT, "BUTTON", "", BS_PUSHBUTTON, 5, 170, 20, 20},
                      {IDC_PREVIEW_OFF, "BUTTON", "В&ыключить просмотр", BS_AUTOCHECKBOX, 30, 170, 100, 12},
                      {IDC_SHORT_NAMES, "BUTTON", "&Короткое имя файла", BS_AUTOCHECKBOX, 135, 170, 100, 12},
                      {1, "BUTTON", "Закрыть", BS_PUSHBUTTON, 245, 175, 50, 14},
                      {9, "BUTTON", "С&правка", BS_PUSHBUTTON, 300, 175, 50, 14},
                      {IDC_SIZE_GRIP, "SCROLLBAR", "", 0, 385, 185, 15, 15}}};
    // The size has to agree with the grip, which ends exactly in the corner: 385 + 15 = 400 and
    // 185 + 15 = 200.
    d.cx = 400, d.cy = 200;
    return d;
}

DialogTemplate ColumnsPage() {
    DialogTemplate d{IDD_COLUMNS_PAGE,
                     "",
                     {{IDC_COLUMN_LIST, "SysListView32", "", 0, 5, 5, 490, 160},
                      {1, "BUTTON", "Закрыть", BS_PUSHBUTTON, 390, 175, 50, 14},
                      {9, "BUTTON", "С&правка", BS_PUSHBUTTON, 445, 175, 50, 14},
                      {IDC_SIZE_GRIP, "SCROLLBAR", "", 0, 485, 185, 15, 15}}};
    // Wider than the documents page, with the grip again ending in the corner at 485 + 15 = 500.
    // The list and the rightmost button both end at 495, leaving a margin of 5.
    d.cx = 500, d.cy = 200;
    return d;
}

} // namespace

TModule* SpcDialogModule() {
    // The initialiser of a local static runs once, on the first call, and C++ makes concurrent
    // callers wait for it. Later calls therefore add nothing a second time.
    static TModule* const module = [] {
        TModule* spc = SpcModule();
        spc->AddStrings(strings, std::size(strings));
        spc->AddDialog(AssemblyDialog());
        spc->AddDialog(StampDialog());
        spc->AddDialog(ChooseSheetDialog());
        // The builders are listed as function pointers and called one by one in the loop; a new
        // page needs its function in this list, or its template is never registered.
        for (DialogTemplate (*page)() :
             {ObjectParamsDialog, ObjectSettingsPage, ObjectDocumentsPage, ObjectColumnsPage, DocumentsPage,
              ColumnsPage, StampModelPage, StampSynchronisationPage})
            spc->AddDialog(page());
        spc->AddBitmap(ChosenModelMark());
        return spc;
    }();
    return module;
}

std::string SpcDialogText(unsigned id) {
    // Going through SpcDialogModule rather than SpcModule makes sure the strings are registered
    // before the first lookup.
    return SpcDialogModule()->LoadString(id);
}
