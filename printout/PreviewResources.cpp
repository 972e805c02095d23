// The preview's resources as data: strings, dialog templates, menus, speed bar, accelerators, the
// lists of its fields, its cursors and the frame's icon.
#include "printout/PreviewResources.h"

#include "hostapi/owl/TControl.h"
#include "printout/PrintResources.h"

#include <iterator>

namespace preview {

// The list serves as the step field's choices and, through AddPreviewResources, as the module's
// text resource CmFieldStep, so a step added here reaches both. Entries ascend, and a new one
// belongs at its place in that order.
const std::vector<const char*>& StepList() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<const char*> list{"1", "3", "5", "10", "15", "20", "50"};
    return list;
}

// Each text has three decimals, the form FormatScale writes with "%.3f": a scale of 2.5 reads
// 2.500 in both places. An entry written as plain 2.5 would not equal the formatted text.
const std::vector<const char*>& ScaleList() {
    static const std::vector<const char*> list{"0.100", "0.200", "0.250", "0.400", "0.500",
                                               "1.000", "2.000", "2.500", "4.000", "5.000",
                                               "10.000", "20.000", "25.000", "40.000", "50.000"};
    return list;
}

} // namespace preview

namespace {

// Given to the captions that code has no need to address. It occurs several times within one
// dialog, so it cannot be used to find a control.
constexpr unsigned NoId = 0xFFFF;

// Many numbers here are also command numbers of PreviewResources.h (7111, 7141, 7158), so
// renumbering a command means renumbering its text too. Where a text holds a line break, a longer
// wording stands before it and a shorter one after. The format strings fix the order and type of
// their arguments: 7204 takes two doubles and an int, 7318 a string and three doubles.
const StringTableEntry strings[] = {
    {205, "черный"},
    {206, "установленный для вида"},
    {207, "установленный для слоя"},
    {208, "установленный для объекта"},
    {7111, "Имя активного документа\nИмя активного документа"},
    {7112, "Позиция левого нижнего угла активного документа\nПозиция левого нижнего угла"},
    {7113, "Позиция левого нижнего угла активного документа\nПозиция левого нижнего угла"},
    {7114, "Текущий шаг курсора при перемещении клавишами\nТекущий шаг курсора"},
    {7120, "Текущий масштаб отображения активного документа\nТекущий масштаб отображения"},
    {7130, "&Документ"},
    {7131, "&X"},
    {7132, "&Y"},
    {7133, "&Шаг"},
    {7134, "&Масштаб"},
    {7141, "Вывести документ на принтер или плоттер с текущими настройками\nВывести документ на принтер или плоттер с текущими настройками"},
    {7142, "Назначить нужное устройство вывода (принтер или плоттер)\nНастройка принтера"},
    {7143, "Настройка параметров вывода\nНастройка параметров вывода"},
    {7144, "Настройка фильтров вывода на печать\nНастройка фильтров вывода"},
    {7146, "Повернуть документ по часовой стрелке\nПовернуть документ по часовой стрелке"},
    {7147, "Повернуть документ против часовой стрелки\nПовернуть документ против часовой стрелки"},
    {7148, "Добавить в просмотр новый документ\nДобавить в просмотр новый документ"},
    {7149, "Удалить документ из просмотра\nУдалить документ из просмотра"},
    {7150, "Закончить просмотр\nЗакончить просмотр"},
    {7152, "Смена признака печатаемости страниц\nВключить/выключить листы"},
    {7153, "Изменить состояние листа включен/выключен на противоположное\nИнвертировать листы"},
    {7154, "Включить все выключенные листы\nВключить все листы"},
    {7155, "Вывести документ полностью/окном\nВывести полностью/окном"},
    {7156, "Вывести документ полностью/окном\nВывести полностью/окном"},
    {7157, "Запретить вывод незанятых документами листов бумаги\nИсключить пустые листы"},
    {7158, "Подогнать масштаб текущего документа\nПодгонка масштаба"},
    {7170, "&Окном"},
    {7171, "&Полностью"},
    {7204, "  Размер страницы : %.1f x %.1f.  Требуется страниц : %d"},
    {7205, "Предварительный просмотр "},
    {7303, "Ошибка создания контекста устройства вывода."},
    {7305, "Документы :%s\n\r пусты и выведены на устройство вывода быть не могут."},
    {7318, "Для документа\n\n%s\n\nпри размере страницы устройства вывода %.1fx%.1f мм\nневозможно назначить масштаб более %.3f !\nУстановить предельное значение?"},
    {7601, "YES"},
    {7602, "25"},
    {7603, "YES"},
    {7604, "5"},
    {20015, "Показать содержание Справки ВЕЛМАР"},
    {20016, "Показать тему Справки с информацией об использовании клавиш"},
    {20017, "Показать тему Справки с информацией о командах"},
    {20018, "Показать окно с информацией о версии ВЕЛМАР"},
    {20057, "Запустить калькулятор\nКалькулятор"},
    {22070, "Показать тему Справки по выбранному объекту экрана ВЕЛМАР\nСправка"},
    {22071, "Найти тему Справки по текущему действию"},
    {22072, "Найти нужную тему Справки по ключевым словам"},
    {24310, "Завершить сеанс работы с ВЕЛМАР\nЗавершить сеанс ВЕЛМАР"},
};

// Each spin control follows its edit field and is numbered one higher: 209 and 210, 220 and 221,
// 223 and 224. The statics 227 and 228 share their numbers with the slider-end icons that
// AddPreviewResources adds, so the two places change together.
DialogTemplate OutputSettingsDialog() {
    return {preview::DialogOutputSettings,
            "Настройка параметров вывода",
            {{NoId, "STATIC", "Количество &копий"},
             {209, "EDIT", ""},
             {210, "msctls_updown32", ""},
             {211, "BUTTON", "Копии в под&бор", BS_AUTOCHECKBOX},
             {NoId, "STATIC", "&Диапазон привязки документов к узлам страниц устройства вывода, %"},
             {220, "EDIT", ""},
             {221, "msctls_updown32", ""},
             {222, "BUTTON", "П&рименять", BS_AUTOCHECKBOX},
             {NoId, "STATIC", "&Гарантированное расстояние при привязке к углам документов, мм"},
             {223, "EDIT", ""},
             {224, "msctls_updown32", ""},
             {225, "BUTTON", "Пр&именять", BS_AUTOCHECKBOX},
             {NoId, "STATIC", "&Цвет вывода"},
             {205, "COMBOBOX", "", CBS_DROPDOWNLIST},
             {212, "BUTTON", "Вывод &тонкими линиями", BS_AUTOCHECKBOX},
             {201, "BUTTON", "Вывести в &файл", BS_AUTOCHECKBOX},
             {NoId, "STATIC", "Т&очность вывода моделей"},
             {226, "msctls_trackbar32", ""},
             {227, "STATIC", ""},
             {228, "STATIC", ""},
             {NoId, "STATIC", "Точно"},
             {NoId, "STATIC", "Грубо"},
             {1, "BUTTON", "OK", BS_DEFPUSHBUTTON},
             {2, "BUTTON", "Отмена", BS_PUSHBUTTON},
             {9, "BUTTON", "С&правка", BS_PUSHBUTTON}}};
}

// The scale box is CBS_DROPDOWN, which lets the user type a scale that is not in the list, unlike
// the CBS_DROPDOWNLIST colour box of the output settings. The page counts use the same pairing of
// edit and spin control, 111 with 112 and 121 with 122.
DialogTemplate FitScaleDialog() {
    return {preview::DialogFitScale,
            "Подгонка масштаба документа",
            // The document's name is shortened to its field's width, in the dialog font's dots.
            {{101, "STATIC", "", 0, 8, 8, 220, 14},
             {NoId, "STATIC", "Количество страниц по &горизонтали"},
             {111, "EDIT", ""},
             {112, "msctls_updown32", ""},
             {NoId, "STATIC", "Количество страниц по &вертикали"},
             {121, "EDIT", ""},
             {122, "msctls_updown32", ""},
             {NoId, "STATIC", "&Масштаб документа"},
             {130, "COMBOBOX", "", CBS_DROPDOWN},
             {NoId, "STATIC", "Общее количество страниц"},
             {140, "STATIC", ""},
             {1, "BUTTON", "OK", BS_DEFPUSHBUTTON},
             {2, "BUTTON", "Отмена", BS_PUSHBUTTON},
             {9, "BUTTON", "С&правка", BS_PUSHBUTTON}}};
}

// Control numbers count within one dialog: 201 is a push button here and a check box in the output
// settings. Buttons 1 and 2 are IDOK and IDCANCEL, the numbers Windows sends for Enter and Esc in
// a dialog.
DialogTemplate SelectDialog() {
    return {preview::DialogSelect,
            "Документы для вывода",
            {{200, "LISTBOX", ""},
             {202, "BUTTON", "Выделить &все документы", BS_AUTOCHECKBOX},
             {201, "BUTTON", "И&з файла...", BS_PUSHBUTTON},
             {1, "BUTTON", "OK", BS_DEFPUSHBUTTON},
             {2, "BUTTON", "Отмена", BS_PUSHBUTTON}}};
}

// Makes a plain command entry, one with no items below it.
MenuItemTemplate Item(unsigned id, const char* text) {
    return {id, text};
}
// Recognised by having nothing set. The top-level menus have number 0 as well, but they carry a
// text and a list of items.
const MenuItemTemplate Separator{};

// Texts of the commands shared by the menus.
const MenuItemTemplate Print = Item(7141, "&Печать\tCtrl+P"), PrintShort = Item(7141, "&Печать"),
                       Setup = Item(7142, "&Настройка плоттера/принтера..."),
                       Settings = Item(7143, "Н&астройка параметров вывода..."),
                       AddDoc = Item(7148, "&Добавить документ..."), RemoveDoc = Item(7149, "&Исключить документ"),
                       Finish = Item(7150, "&Закончить просмотр\tCtrl+F4"),
                       RotateCw = Item(7146, "По&вернуть по часовой стрелке"),
                       RotateCcw = Item(7147, "Поверну&ть против часовой стрелки"),
                       Sheets = Item(7152, "Вк&лючить/выключить листы");

// Key names after the tab are display text; Ctrl+P and Ctrl+F act through PreviewAccelerators, so
// a changed key is changed in both places. The shared items are copied at the call, and they are
// built during static initialisation, so this must not be called from a static initialiser of
// another file that could run earlier.
MenuTemplate PreviewMenu() {
    return {preview::MenuPreview,
            {{0, "&Файл",
              {AddDoc, RemoveDoc, Separator, Print, Setup, Settings,
               Item(7144, "&Фильтры вывода на печать...\tCtrl+F"), Finish, Separator, Item(24310, "В&ыход\tAlt+F4")}},
             {0, "&Сервис",
              {RotateCw, RotateCcw, Sheets, Item(7157, "&Исключить пустые листы"), Item(7158, "По&догнать масштаб...")}},
             {0, "&?",
              {Item(20015, "&Содержание"), Item(22070, "&Объектная"), Item(22071, "&Контекстная"),
               Item(22072, "&По ключевым словам"), Item(20016, "По к&лавишам"), Item(20017, "По ко&мандам"), Separator,
               Item(20018, "О п&рограмме...")}}}};
}

// Uses PrintShort, which sends the same command 7141 as the main menu's Print but names no key.
MenuTemplate OverDocumentMenu() {
    return {preview::MenuOverDocument,
            {RotateCw, RotateCcw, Separator, PrintShort, Separator, Sheets, Item(7155, "&Окном/Полностью"),
             Item(7158, "Подогнать &масштаб..."), Separator, AddDoc, RemoveDoc, Separator, Setup, Settings, Separator,
             Finish}};
}

// Commands that act on a document, such as rotating, removing or fitting the scale, are left out
// because the pointer is over bare paper. Of the three menus this one alone offers 7153 and 7154,
// which invert the sheets and switch them all on.
MenuTemplate OverPaperMenu() {
    return {preview::MenuOverPaper,
            {PrintShort, Separator, Sheets, Item(7153, "&Инвертировать листы"), Item(7154, "Включить вс&е листы"),
             Separator, AddDoc, Separator, Setup, Settings, Separator, Finish}};
}

// Alt with the Latin letter in both cases and the Cyrillic letter on the same key in both cases.
void AltLetters(std::vector<AcceleratorEntry>& out, char latin, unsigned char cyrillicLower, unsigned short command) {
    // With FVIRTKEY an entry matches the key, whatever keyboard layout is active; without it, an
    // entry matches the character the key produced.
    const std::uint8_t virt = FALT | FVIRTKEY;
    // The virtual-key code of a letter equals its upper-case ASCII code, so latin must be passed
    // in upper case.
    out.push_back({virt, std::uint16_t(latin), command});
    out.push_back({FALT, std::uint16_t(latin - 'A' + 'a'), command});
    out.push_back({FALT, cyrillicLower, command});
    // In CP1251 the upper-case letters lie 0x20 below the lower-case ones from 0xE0 to 0xFF: 0xF7
    // gives 0xD7. A letter outside that range could not be passed here.
    out.push_back({FALT, std::uint16_t(cyrillicLower - 0x20), command});
}

// Seven Alt letters at four entries each and four Ctrl keys make 32 entries. The Alt letters take
// the user to the preview's fields and output kinds, the Ctrl keys repeat commands.
AcceleratorTable PreviewAccelerators() {
    AcceleratorTable t{preview::AcceleratorsPreview, {}};
    // CP1251 lower-case letters: ч 0xF7, н 0xED, д 0xE4, ш 0xF8, м 0xEC, п 0xEF, о 0xEE.
    AltLetters(t.entries, 'X', 0xF7, 7112);
    AltLetters(t.entries, 'Y', 0xED, 7113);
    AltLetters(t.entries, 'L', 0xE4, 7111);
    AltLetters(t.entries, 'I', 0xF8, 7114);
    AltLetters(t.entries, 'V', 0xEC, 7120);
    AltLetters(t.entries, 'G', 0xEF, 7155);
    AltLetters(t.entries, 'J', 0xEE, 7156);
    // Matching by virtual key makes one entry per command enough, since Ctrl with the key works
    // under a Latin and a Cyrillic layout alike.
    const std::uint8_t ctrl = FCONTROL | FVIRTKEY;
    t.entries.push_back({ctrl, 'F', 7144});
    t.entries.push_back({ctrl, 'D', 7157});
    t.entries.push_back({ctrl, 'P', 7141});
    // Command 7159 stands in none of the menus or button lists here, so this key is its way in.
    t.entries.push_back({ctrl, 'W', 7159});
    return t;
}

// Shift+Del, Ctrl+Ins and Shift+Ins are the older Windows keys for cut, copy and paste. Del and
// Ins produce no character that could tell them apart reliably, so these entries match the virtual
// key.
AcceleratorTable EditAccelerators() {
    constexpr std::uint16_t del = 0x2E, ins = 0x2D;
    return {22060,
            {{FSHIFT | FVIRTKEY, del, 24322}, {FCONTROL | FVIRTKEY, del, 24326},
             {FCONTROL | FVIRTKEY, ins, 24323}, {FSHIFT | FVIRTKEY, ins, 24324}}};
}

// A 16 x 16 picture of its number: one row of dots per bit, so that every picture differs.
BitmapResource NumberedPicture(unsigned id) {
    // All 256 dots start at 0, and the set rows below get 0xFF000000.
    BitmapResource b{id, 16, 16, std::vector<std::uint32_t>(256, 0x00000000)};
    // Row n is filled when bit n of the number is set. For cursor 7530 these are rows 1, 3, 5, 6,
    // 8, 10, 11 and 12. Sixteen rows distinguish numbers up to 65535; larger ones would repeat
    // pictures.
    for (int bit = 0; bit < 16; ++bit)
        if (id >> bit & 1)
            for (int x = 0; x < 16; ++x) b.pixels[std::size_t(bit * 16 + x)] = 0xFF000000;
    return b;
}

} // namespace

void AddPreviewResources(TModule& module) {
    // The count comes from the array itself, so a string added to the table needs no change here.
    module.AddStrings(strings, std::size(strings));
    module.AddDialog(OutputSettingsDialog());
    module.AddDialog(FitScaleDialog());
    module.AddDialog(SelectDialog());
    module.AddMenu(PreviewMenu());
    module.AddMenu(OverDocumentMenu());
    module.AddMenu(OverPaperMenu());
    module.AddAccelerators(PreviewAccelerators());
    module.AddAccelerators(EditAccelerators());
    // Zeros stand between the groups of buttons, and 0xFFFF closes this list as it does the two
    // other number lists below.
    module.AddRcData(preview::SpeedBar, {7141, 7142, 7143, 7144, 0, 7148, 7149, 0, 7147, 7146, 0, 7152, 7150, 0,
                                         22070, 0xFFFD, 0, 24310, 0xFFFF});
    // Holds the speed bar's numbers in the same order without the zeros, and adds 20057 before
    // 24310.
    module.AddRcData(7110, {7141, 7142, 7143, 7144, 7148, 7149, 7147, 7146, 7152, 7150, 22070, 0xFFFD, 20057, 24310,
                            0xFFFF});
    module.AddRcTexts(preview::CmFieldStep, preview::StepList());
    module.AddRcTexts(preview::CmFieldScale, preview::ScaleList());
    // The literals 12000, 7104 and 7101 are SpeedBar, AcceleratorsPreview and MenuPreview, and
    // have to follow if those are renumbered.
    module.AddRcData(7330, {7331, 12000, 7104, 7101, 1, 3, 2, 2, 0, 1, 0xFFFF});
    // Both ends are included, which makes 22 cursors, 7530 to 7551. The point 8, 8 is the middle
    // of the 16 x 16 picture.
    for (unsigned id = preview::CursorFirst; id <= preview::CursorLast; ++id)
        module.AddCursor({id, 8, 8, NumberedPicture(id)});
    // The frame's icon, the accuracy slider's ends (output settings) and the orientations of the
    // defaults dialog.
    for (unsigned id : {unsigned(preview::IconFrame), 227u, 228u, 7487u, 7488u})
        module.AddIcon(NumberedPicture(id));
}
