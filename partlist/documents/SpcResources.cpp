/*
 * Holds the parts-list code's module object and string table, and builds its message boxes on
 * them. Callers pass a text number and up to two strings; the text is looked up in the module and
 * the strings go into its %s places. Other code can add its own strings and dialogs through
 * SpcModule.
 */
#include "partlist/documents/SpcResources.h"

#include "hostapi/platform/MessageBox.h"

#include <iterator>
#include <memory>

namespace {

// The number of %s in a text decides which function suits it: IDS_OTHER_SPC has two and needs a
// call with two texts, while SpcFormat passes one.
const StringTableEntry strings[] = {
    {IDS_DOC_NOT_FOUND, "Не найден документ\n\"%s\""},
    {IDS_SPC_CHANGED, "Изменена спецификация\n\"%s\""},
    {IDS_DOC_CHANGED, "Изменен документ\n"},
    {IDS_DOCS_CHANGED, "Изменены документы\n"},
    {IDS_REBUILD_OLD_DESCRIPTION,
     "В документах встречаютcя новое и старое описания спецификации.\nПерестроить старое описание?"},
    {IDS_LINKED_DOC_NOT_FOUND, "Не найден документ\n\"%s\""},
    {IDS_LINK_DOC_NOT_FOUND, "Не найден документ\n\"%s\""},
    {IDS_SPC_NOT_FOUND, "Не найдена спецификация\n\"%s\""},
    {IDS_SHEET_OR_ASSEMBLY, "Документ должен быть листом чертежа или сборкой."},
    {IDS_NEW_STYLE_OFFERED, "%s\nПредлагается открыть спецификацию с новым стилем.\nЗаменить стиль?"},
    {IDS_SPC_ON_SHEET, "Лист нельзя подключить.\n Включен режим 'Спецификация на листе'"},
    {IDS_SAVE_MODIFIED, "Документ %s\nБудет сохранен в измененном виде. Сохранять?"},
    {IDS_OTHER_SPC, "Документ\n%s\nподключен к другой спецификации\n%s"},
    {IDS_OTHER_SPC_REPAIR, "Документ\n%s\nподключен к другой спецификации\n%s\nИсправить?"},
    {IDS_NO_OWNER_REPAIR, "Документ\n%s\n\n не подключeн к спецификации!\nИсправить?"},
    {IDS_NO_DESCRIPTION_DROP,
     "Документ\n%s\nне содержит описание спецификации\n%s\nИсключить лист из спецификации?"},
    {IDS_STYLES_DIFFER, "У документа\n%s\nи спецификации\n%s\nНе совпадают стили спецификации."},
    {IDS_NO_STYLE_REPLACE, "%s\nНе найден стиль спецификации.\nЗаменить стиль ?"},
    {IDS_DOC_NOT_WRITTEN, "Не удалось записать документ\n\"%s\""},
    {IDS_DOC_NOT_READ, "Документ не прочитан\n%s"},
    {IDS_NONAME, "БЕЗ ИМЕНИ"},
};

// Made by the static initialisers at load, before the registry arrays; deleted at unload.
const std::unique_ptr<TModule> module = std::make_unique<TModule>("SpcDocsDLL", strings, std::size(strings));

} // namespace

// The pointer is lent: the unique_ptr above keeps ownership, so callers must not delete it or use
// it after unload.
TModule* SpcModule() {
    return module.get();
}

std::string SpcText(unsigned id) {
    return module->LoadString(id);
}

// The combined text comes back as a new[] buffer, which the unique_ptr frees after copying. A null
// result gives an empty string, and a null arg counts as "".
std::string SpcFormat(unsigned id, const char* arg) {
    std::unique_ptr<char[]> text(CombineTextWithFormat(id, module.get(), arg ? arg : ""));
    return text ? std::string(text.get()) : std::string();
}

void ErrorSPC(unsigned id, const char* arg) {
    SysMessageBoxStr(arg ? arg : "", id, module.get(), MB_OK | MB_ICONEXCLAMATION);
}

void ErrorSPC(unsigned id, const char* first, const char* second) {
    SysMessageBoxTwoText(first ? first : "", second ? second : "", id, module.get(), MB_OK | MB_ICONEXCLAMATION);
}

// A null second picks the one-text box, but an empty string still picks the two-text one. An
// answer other than IDYES counts as No.
bool YesNoSPC(unsigned id, const char* first, const char* second) {
    const unsigned style = MB_YESNO | MB_ICONQUESTION;
    const int answer = second ? SysMessageBoxTwoText(first ? first : "", second, id, module.get(), style)
                              : SysMessageBoxStr(first ? first : "", id, module.get(), style);
    return answer == IDYES;
}

void MessageSPC(const std::string& text) {
    SysMessageBox(text.c_str(), "", MB_OK | MB_ICONINFORMATION);
}
