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

} // namespace

TModule* SpcDialogModule() {
    static TModule* const module = [] {
        TModule* spc = SpcModule();
        spc->AddStrings(strings, std::size(strings));
        spc->AddDialog(AssemblyDialog());
        return spc;
    }();
    return module;
}

std::string SpcDialogText(unsigned id) {
    return SpcDialogModule()->LoadString(id);
}
