/*
 * Keeps the user-visible texts in one table and shows them in message boxes. An id picks the text;
 * the functions that take an id hand the same constant module object to the resource calls, which
 * ties the lookup to this table. WarningText takes a finished text and needs no table.
 */
#include "tabquery/Messages.h"

#include "hostapi/platform/MessageBox.h"

#include <iterator>

namespace tabquery {
namespace {

const StringTableEntry kStrings[] = {
    {kStatementStands, "Запрос к базе данных уже создан для данного отношения "},
    {kRelationMismatch, "Запрос к базе данных не соответствует описанию типов отношения "},
    {kBadRelation, "Некорректно задано отношение к базе данных"},
    {kNoData, "Данные не найдены"},
    {kStillExecuting, "Запрос все еще выполняется..."},
    {kNoMemory, "Нет памяти!"},
    {kErrorRecord, "SQL Состояние: %s\n Код ошибки     : %ld\n Сообщение      :  %s\n"},
    {kDatabaseMissing, "Файл базы данных %s \nне найден"},
    {kNoResultColumns, "Операция завершилась успешно. Возвращаемых значений нет"},
    {kNotConnected, "Связь с базой данных не установлена"},
    {kNoSelection, "Запрос на выборку из базы данных не установлен"},
    {kBadCondition, "Условие задано неверно "},
    {kBadField, "Неверное значение в строке базы данных"},
    {kAlreadyConnected, "Связь с базой данных уже установлена"},
    {kNoOdbcLibrary, "Библиотеки ODBCSDK не найдены"},
    {kBadChange, "Некорректно задан запрос к базе данных"},
    {kTextFileMissing, "Файл %s \nне найден"},
    {kCodeColumn, "Код"},
    {kTableType, "TABLE"},
};

// The entry count is taken from the array itself, so adding a row to the table needs no second
// change here.
const HINSTANCE__ kModule{"LibODBCDLL", kStrings, std::size(kStrings)};

constexpr unsigned kWarningIcon = 48;

} // namespace

const HINSTANCE__* Module() {
    return &kModule;
}

std::string MessageText(unsigned id) {
    return ItResId(id, &kModule).c_str();
}

void Warning(unsigned id) {
    SysMessageBoxIdRes(id, &kModule, kWarningIcon);
}

void Notice(unsigned id) {
    SysMessageBoxIdRes(id, &kModule, 0);
}

void FileWarning(const char* name, unsigned id) {
    // Callers may pass a null name, as ConnectBase does for a null source; it is replaced by an
    // empty string before it reaches the message box.
    SysMessageBoxStr(name ? name : "", id, &kModule, kWarningIcon);
}

void WarningText(const std::string& text) {
    SysMessageBox(text.c_str(), nullptr, kWarningIcon);
}

} // namespace tabquery
