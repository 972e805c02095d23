#include "partlist/documents/SpcDialogResources.h"

#include "hostapi/owl/TControl.h"
#include "partlist/documents/SpcResources.h"

#include <iterator>

namespace {

const StringTableEntry strings[] = {
    {IDS_DETACH_TITLE, "Отключение документов от спецификации"},
    {IDS_DETACH_DOCUMENT, "Документ %s\n удаляется из списка документов спецификации"},
    {IDS_DOCUMENT_READ_ERROR,
     "При считывании файла документа произошла ошибка. Документ, возможно, отображен некорректно."},
    {IDS_NO_DOCUMENT_NAME, "Не определено имя файла документа"},
    {IDS_NOT_IN_FOLDER, "Файл документа не найден в данной папке."},
    {IDS_SEVERAL_FILES, "Селектировано несколько файлов."},
    {IDS_DOCUMENT_OPEN, "Документ загружен на редактирование."},
    {IDS_PREVIEW_OFF, "Просмотр выключен."},
    {IDS_SYNCHRONISATION_PAGE, "Синхронизация"},
    {IDS_MODEL_PAGE, "Модель"},
    {CM_ATTACH_DOCUMENT, "Подключить документ"},
    {CM_DETACH_DOCUMENT, "Отключить документ"},
    {CM_EDIT_DOCUMENT, "Редактировать документ"},
    {CM_DOCUMENT_UP, "Переместить документ в списке вверх"},
    {CM_DOCUMENT_DOWN, "Переместить документ в списке вниз"},
};

DialogTemplate AssemblyDialog() {
    DialogTemplate d{IDD_ASSEMBLY, "Управление сборкой", {{IDC_DOCUMENT_LIST, "LISTBOX", ""}}};
    for (unsigned id = CM_ATTACH_DOCUMENT; id <= CM_DOCUMENT_DOWN; ++id) d.items.push_back({id, "BUTTON", "", BS_PUSHBUTTON});
    d.items.push_back({IDC_PREVIEW, "STATIC", ""});
    d.items.push_back({IDC_PREVIEW_MESSAGE, "STATIC", ""});
    d.items.push_back({IDC_PREVIEW_OFF, "BUTTON", "В&ыключить просмотр", BS_AUTOCHECKBOX});
    d.items.push_back({1, "BUTTON", "&Выход", BS_DEFPUSHBUTTON});
    d.items.push_back({9, "BUTTON", "С&правка", BS_PUSHBUTTON});
    return d;
}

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
    return {IDD_STAMP,
            "Дополнительные параметры основной надписи",
            {{IDC_STAMP_TABS, "SysTabControl32", ""},
             {IDC_STAMP_FRAME, "STATIC", ""},
             {IDC_MODEL_LIST, "LISTBOX", ""},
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

} // namespace

TModule* SpcDialogModule() {
    static TModule* const module = [] {
        TModule* spc = SpcModule();
        spc->AddStrings(strings, std::size(strings));
        spc->AddDialog(AssemblyDialog());
        spc->AddDialog(StampDialog());
        spc->AddDialog(ChooseSheetDialog());
        return spc;
    }();
    return module;
}

std::string SpcDialogText(unsigned id) {
    return SpcDialogModule()->LoadString(id);
}
