/*
 * Builds the resource set of the printing module in memory: a string table, four dialog templates
 * and two lists of 16-bit words, gathered in one TModule. MakePrintModule is the way in; it calls
 * the builder functions, registers what they return and lets the preview add its own resources to
 * the same module. PrintoutModule.cpp calls it while its static objects are made and keeps the
 * result, which PrintModule() then hands out. Texts, dialogs and controls are known to other code
 * by number, so a changed number has to change wherever it is used too.
 */
#include "printout/PrintResources.h"

#include "printout/PreviewResources.h"

#include "hostapi/owl/TControl.h"

#include <iterator>

namespace {

// Where a text has %s, the number and order of the marks are a contract with the code that formats
// it: 7175 takes two strings, 7312 takes driver, device and port in that order, and 32592 to 32596
// take one each. A reworded text has to keep them.
const StringTableEntry strings[] = {
    {7175, "Устройство вывода: %s на %s"},
    {7176, "Устройство вывода: %s"},
    {7201, "отсутствует"},
    {7202, "ВЕЛМАР 5 "},
    {7271, "Изменения настроек устройства вывода\nбудут действительны только в текущем\nсеансе работы ВЕЛМАР.\n"
           "Если Вы хотите сохранить их для последующего\nиспользования, выполните настройку\nчерез Control Panel - "
           "Printers\n( Панель управления - Принтеры ).\n\nДля продолжения нажмите кнопку \"OK\"."},
    {7301, "В файле \"Win.ini\" не указано устройство вывода по умолчанию.\nДля установки используйте Control Panel."},
    {7307, "В документe :\n\"%s\"\nсодержатся заливки - этот документ\nможет быть некорректно выведен на векторное "
           "устройство.\nВыводить этот документ?"},
    {7308, "В документe :\n\"%s\"\nприменяются TrueType шрифты - этот документ\nможет быть некорректно выведен на "
           "векторное устройство.\nВыводить этот документ?"},
    {7311, "Не указано имя файла вывода."},
    {7312, "Проблемы с установкой или настройкой драйвера устройства вывода -\n\tДрайвер :\t%s\n\tУстройство :\t%s\n"
           "\tНазначение :\t%s\nЗаменить?"},
    {7313, "Невозможно запустить диалог настройки."},
    {7314, "Некорректные установки для устройств вывода в \"Win.ini\" файле."},
    {7319, "Файл \"%s\" уже существует !\nПереписать?"},
    {7320, "Выбранный диапазон страниц в документе не существует."},
    {7321, "Невозможно удалить файл\n\"%s\"."},
    {7322, "В каталог\n\"%s\"\nзапись невозможна."},
    {7323, "Каталог\n\"%s\"\nне существует. Создать?"},
    {7324, "Невозможно создать каталог\n\"%s\"."},
    {7325, "Вывод на устройство вывода -\n%s\nв данный момент не возможен.\nНекоторые способы решения проблемы:\n"
           "\t- проверьте правильность установки драйвера устройства;\n\t- проверьте наличие векторных шрифтов, если "
           "устройство векторное;\n\t- выберите другое устройство вывода."},
    {7485, "Не определено"},
    {7506, "Все страницы"},
    {7507, "Нечетные страницы"},
    {7508, "Четные страницы"},
    {32592, "Задание на вывод - \"%s\"\nне выполнено.\nНе хватает памяти."},
    {32593, "Задание на вывод - \"%s\"\nне выполнено.\nНе хватает дискового пространства."},
    {32594, "Задание на вывод - \"%s\"\nне выполнено.\nВывод на внешнее устройство прерван."},
    {32595, "Задание на вывод - \"%s\"\nне выполнено.\nВывод на внешнее устройство прерван \"Диспетчером печати\"."},
    {32596, "Задание на вывод - \"%s\"\nне выполнено.\nОшибка во время вывода на внешнее устройство."},
};

// Shared by labels within one dialog, so it cannot be used to find a control; a label whose text
// is to change at run time needs an id of its own, as 7451 has.
constexpr unsigned NoId = 0xFFFF;

DialogTemplate DefModeDialog() {
    // The order of the controls matters. WS_GROUP on 7475 and 7477 splits the radio buttons into
    // two pairs, so choosing 7478 clears 7477 and leaves the orientation alone; the flag on OK
    // closes the second pair. In an SS_ICON control the text names the icon, with # before a
    // numeric id.
    return {7470,
            "Данные для предварительного просмотра",
            {{NoId, "STATIC", "В системе не установлено устройство вывода по умолчанию.\nЗадайте данные страницы для "
                              "предварительного просмотра."},
             {NoId, "STATIC", "Размер по горизонтали, мм"},
             {7471, "EDIT", ""},
             {NoId, "STATIC", "Размер по вертикали, мм"},
             {7472, "EDIT", ""},
             {NoId, "STATIC", "Разрешение по горизонтали, dpi"},
             {7473, "EDIT", ""},
             {NoId, "STATIC", "Разрешение по вертикали, dpi"},
             {7474, "EDIT", ""},
             {7475, "BUTTON", "&Книжная", BS_AUTORADIOBUTTON | WS_GROUP},
             {7476, "BUTTON", "&Альбомная", BS_AUTORADIOBUTTON},
             {7477, "BUTTON", "&Векторное", BS_AUTORADIOBUTTON | WS_GROUP},
             {7478, "BUTTON", "&Растровое", BS_AUTORADIOBUTTON},
             {7481, "STATIC", "#7487", SS_ICON},
             {7482, "STATIC", "#7488", SS_ICON},
             {1, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_GROUP},
             {2, "BUTTON", "Отмена", BS_PUSHBUTTON}}};
}

DialogTemplate ChangeDialog() {
    // The text of 7451 is itself a format with one %s, to be filled with the device name. The
    // buttons have ids 7452 and 7453, not the standard 1 and 2, so the answer has to be told by
    // those.
    return {7450,
            "Изменение драйвера устройства вывода",
            {{7451, "STATIC", "Устройство вывода \"%s\" больше не установлено в системе.\nИзменить устройство вывода "
                              "или удалить его?"},
             {7452, "BUTTON", "&Изменить", BS_DEFPUSHBUTTON},
             {7453, "BUTTON", "&Удалить", BS_PUSHBUTTON}}};
}

// Sized in the dialog font's dots: the job widens the name fields to its longest name.
DialogTemplate AbortDialog() {
    // The value fields start at 96 and are 136 wide, ending at 232, which leaves a margin of 8 in
    // the width of 240; the button ends at 76 + 18 = 94, with 8 left of 102. Widening the fields
    // therefore means widening the dialog by as much and moving the button to keep it centred at
    // 120.
    return {7250,
            "Вывод на печать",
            {{NoId, "STATIC", "Страница номер", 0, 8, 8, 84, 14},
             {7251, "STATIC", "", 0, 96, 8, 136, 14},
             {NoId, "STATIC", "Документ", 0, 8, 24, 84, 14},
             {7252, "STATIC", "", 0, 96, 24, 136, 14},
             {NoId, "STATIC", "Устройство вывода", 0, 8, 40, 84, 14},
             {7253, "STATIC", "", 0, 96, 40, 136, 14},
             {NoId, "STATIC", "Порт вывода", 0, 8, 56, 84, 14},
             {7254, "STATIC", "", 0, 96, 56, 136, 14},
             {2, "BUTTON", "Отмена", BS_DEFPUSHBUTTON, 90, 76, 60, 18}},
            0,
            0,
            0,
            240,
            102};
}

DialogTemplate TextPrintDialog() {
    // Radio buttons 110, 111 and 112 form one group although other controls stand between them,
    // because the next WS_GROUP is on OK; another radio set put in before OK would need its own
    // flag. Each & letter is used once, except the one that 201 and 202 share, so a new caption
    // needs a free letter.
    return {7501,
            "Печать документа",
            {{NoId, "STATIC", "Устройство вывода:"},
             {101, "STATIC", ""},
             {102, "BUTTON", "&Устройство...", BS_PUSHBUTTON},
             {NoId, "STATIC", "Размер страницы устройства, мм:"},
             {103, "STATIC", ""},
             {201, "BUTTON", "Вывести в &файл", BS_AUTOCHECKBOX},
             {202, "STATIC", "Вывести в &файл"},
             {203, "EDIT", ""},
             {204, "BUTTON", "&Обзор...", BS_PUSHBUTTON},
             {NoId, "STATIC", "Размер страницы документа, мм:"},
             {104, "STATIC", ""},
             {NoId, "STATIC", "Страниц в документе:"},
             {105, "STATIC", ""},
             {110, "BUTTON", "&Все страницы", BS_AUTORADIOBUTTON | WS_GROUP},
             {111, "BUTTON", "&Текущую страницу", BS_AUTORADIOBUTTON},
             {106, "STATIC", ""},
             {112, "BUTTON", "&Страницы", BS_AUTORADIOBUTTON},
             {113, "EDIT", ""},
             {115, "COMBOBOX", "", CBS_DROPDOWNLIST},
             {NoId, "STATIC", "Копии"},
             {209, "EDIT", ""},
             {210, "msctls_updown32", ""},
             {211, "BUTTON", "Копии в под&бор", BS_AUTOCHECKBOX},
             {205, "BUTTON", "&Цветная печать", BS_AUTOCHECKBOX},
             {212, "BUTTON", "Вывод то&нкими линиями", BS_AUTOCHECKBOX},
             {NoId, "STATIC", "Масштаб"},
             {107, "EDIT", ""},
             {108, "BUTTON", "По&догнать", BS_PUSHBUTTON},
             {NoId, "STATIC", "Начало координат документа, мм: X"},
             {120, "EDIT", ""},
             {NoId, "STATIC", "Y"},
             {121, "EDIT", ""},
             {109, "BUTTON", "Предварительный просмотр", BS_PUSHBUTTON},
             {1, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_GROUP},
             {2, "BUTTON", "Отмена", BS_PUSHBUTTON}}};
}

// The command enabler's list: a command and one condition, or -8, conditions, -7; -1 ends it.
std::vector<std::uint16_t> EnablerList() {
    // As 16-bit words the marks are 65528, 65529 and 65535, far above the command and condition
    // numbers, so a reader can tell them apart by value.
    const std::uint16_t open = std::uint16_t(-8), close = std::uint16_t(-7), end = std::uint16_t(-1);
    std::vector<std::uint16_t> words = {7141, 701, 7149, open, 702, 705, close, 7152, open, 703, 706, close,
                                        7155, open, 704, 705, close, 7156, open, 704, 705, close};
    // Adds eight plain pairs with the same condition: 7148, 705, then 7147, 705 and so on.
    for (std::uint16_t command : {7148, 7147, 7146, 7111, 7120, 7114, 7112, 7113}) words.insert(words.end(), {command, 705});
    // The end mark has to stay the last word; new entries go before it.
    words.insert(words.end(), {7154, 707, 7144, 708, end});
    return words;
}

} // namespace

// The caller owns the returned module. PrintModule() still gives null while this runs, so the
// builders called here must not look resources up through it.
TModule* MakePrintModule() {
    auto* module = new TModule("printDLL", strings, std::size(strings));
    module->AddDialog(DefModeDialog());
    module->AddDialog(ChangeDialog());
    module->AddDialog(AbortDialog());
    module->AddDialog(TextPrintDialog());
    // The defaults of the substitute page: sizes in mm, resolutions in dpi, portrait, raster.
    module->AddRcData(7480, {210, 297, 300, 300, 1, 0});
    module->AddRcData(preview::EnablerListId, EnablerList());
    // These resources join the same module, so their ids share one number space with those above.
    AddPreviewResources(*module);
    return module;
}
