/*
 * Builds the string table, heading menu and dialog templates of the parts-list style dialogs in
 * code and adds them to the module that SpcModule returns. StyleModule does this on its first call
 * and gives back the same module afterwards, so anything that goes through it finds the resources
 * in place. StyleText loads from that module, and ColumnTypeName and ValueTypeName call StyleText
 * with an id worked out from the type. The control ids in the templates are also written as
 * numbers in the code that looks the controls up, so an id has to change in both places together.
 */
#include "partlist/styles/StyleResources.h"

#include "hostapi/owl/TControl.h"
#include "hostapi/platform/ResourceModule.h"
#include "hostapi/styles/SpcStyle.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/documents/SpcResources.h"

#include <iterator>

namespace {

// The numbers must agree with StyleTextId, and two runs must stay unbroken and in order because
// their ids are computed: 485 to 500 from the column type and 510 to 513 from the value type
// index. Column type 5, for instance, gives 485 + 4 = 489, "Наименование". Text 474 is used as a
// printf format with one int, so it has to keep exactly one %d, while in 526 SubSectionDuplicate
// searches for the literal %s and puts the name there.
const StringTableEntry strings[] = {
    {439, "Документ "},
    {440, "групповой А"},
    {441, "групповой Б"},
    {442, "групповой В"},
    {443, "групповой Г"},
    {444, "Массив разделов пуст"},
    {445, "Массив колонок пуст"},
    {446, "Удалить раздел [%s]?"},
    {447, "Текущую колонку удалять?"},
    {450, "Составная по возрастанию"},
    {451, "По возрастанию"},
    {452, "Раздел документации"},
    {453, "По убыванию"},
    {454, "Составная по убыванию"},
    {455, "Необходимо имя библиотеки типов атрибутов."},
    {456, "Массив подразделов пуст"},
    {458, "Текущий подраздел удалять?"},
    {460, "Нужно заполнить массив колонок"},
    {461, "Введите имя стиля спецификации"},
    {462, "Раздел с таким именем уже имеется в стиле спецификации.\nВведите другое имя раздела."},
    {463, "Все существующие колонки будут удалены. Продолжить?"},
    {472, "Пользовательский"},
    {473, "Не указано оформление первого или\nпоследующих листов спецификации."},
    {474, "Подраздел с номером %d\nуже имеется в данном разделе."},
    {475, "Имя"},
    {476, "Тип колонки"},
    {477, "Тип данных"},
    {478, "Связь с документом"},
    {479, "+"},
    {480, "-"},
    {481, "Такой номер раздела уже существует!"},
    {482, "Системный"},
    {483, "Необходимо ввести имя раздела."},
    {484, "Заголовок раздела"},
    {485, "Формат"},
    {486, "Зона"},
    {487, "Позиция"},
    {488, "Обозначение"},
    {489, "Наименование"},
    {490, "Количество"},
    {491, "Примечание"},
    {492, "Масса"},
    {493, "Материал"},
    {494, "Пользовательская"},
    {495, "Код"},
    {496, "Предприятие"},
    {497, "Номер документа"},
    {498, "Наименование документа"},
    {499, "Код документа"},
    {500, "Код ОКП"},
    {510, "Целый"},
    {511, "Вещественный"},
    {512, "Строка"},
    {513, "Запись"},
    {515, "Тип значения \"запись\" может быть только в одной колонке."},
    {516, "Тип колонки уже существует."},
    {522, "А"},
    {523, "Б"},
    {526, "Подраздел с именем %s\nуже имеется в данном разделе"},
    {527, "Использовать в модели"},
};

// The automatic style makes the box switch its own tick when clicked, so an option can be stored
// by just reading the state, as StoreOption does.
DialogItemTemplate Check(unsigned id, const char* text) {
    return {id, "BUTTON", text, BS_AUTOCHECKBOX};
}
// WS_GROUP on the first button of a pair starts a new group, and a click on an automatic radio
// button clears the others of its group. Without the flag a pair would join the radio buttons
// before it, and choosing in one pair would clear the other.
DialogItemTemplate Radio(unsigned id, const char* text, bool group = false) {
    return {id, "BUTTON", text, BS_AUTORADIOBUTTON | (group ? WS_GROUP : 0u)};
}
DialogItemTemplate Button(unsigned id, const char* text) {
    return {id, "BUTTON", text, BS_PUSHBUTTON};
}
DialogItemTemplate Edit(unsigned id) {
    return {id, "EDIT", ""};
}
DialogItemTemplate Static(unsigned id, const char* text = "") {
    return {id, "STATIC", text};
}
// This style lets the user pick an entry but not type one, so a choice can be read back as an
// index such as ValueTypeOfIndex takes.
DialogItemTemplate Combo(unsigned id) {
    return {id, "COMBOBOX", "", CBS_DROPDOWNLIST};
}
// The arrows are an item of their own with their own id, apart from the edit they serve. The
// dialog class joins the two, as SpcSubSectionDlg does with 936 and 938.
DialogItemTemplate UpDown(unsigned id) {
    return {id, "msctls_updown32", ""};
}
// Ids 1 and 2 are the standard IDOK and IDCANCEL of Windows, which is how the OK button reaches a
// handler registered for IDOK, such as SpcSubSectionDlg::CmOk. A dialog that calls this must not
// use 1, 2 or 9 for its own items.
void AddCloseButtons(DialogTemplate& dialog) {
    dialog.items.push_back({1, "BUTTON", "OK", BS_DEFPUSHBUTTON});
    dialog.items.push_back(Button(2, "Отмена"));
    dialog.items.push_back(Button(9, "С&правка"));
}

// The list's buttons are numbered 929 for add, 931 for edit and 930 for delete, so their ids must
// be given by role and not counted up from the first. SubSectionList takes the three ids
// separately for such cases.
DialogTemplate SectionTuningDialog() {
    DialogTemplate d{8103,
                     "Стиль раздела спецификации",
                     {{912, "SysTabControl32", ""}, Static(942), Static(911), Edit(921), UpDown(922),
                      Check(923, "Про&ставлять позиции"), Check(924, "Подключать &геометрию"),
                      Check(925, "Сортировать &объекты"), Check(926, "&Размещать на новом листе"),
                      Check(927, "&Включить деление на подразделы"), {928, "LISTBOX", ""},
                      Button(929, "Добави&ть..."), Button(931, "&Редактировать..."), Button(930, "&Удалить")}};
    AddCloseButtons(d);
    return d;
}

// The dialog number and the ids 936, 937 and 938 are repeated as constants beside
// SpcSubSectionDlg. Both labels share the id 0xFFFF, so neither can be found by its number; that
// is fine while their texts stay fixed.
DialogTemplate SubSectionDialog() {
    DialogTemplate d{8105, "Описание подраздела", {Static(0xFFFF, "Имя"), Edit(937), Static(0xFFFF, "Номер"), Edit(936), UpDown(938)}};
    AddCloseButtons(d);
    return d;
}

DialogTemplate ColumnDialog() {
    // Item 863 is spelled out because its style differs from those the button helpers set.
    DialogTemplate d{8104,
                     "Описание колонки",
                     {Edit(841), Combo(842), Edit(843), UpDown(844), Combo(846), Combo(847),
                      Check(848, "Заголовки разделов в этой колонке"),
                      Check(849, "Выравнивать однострочный текст по нижнему краю"),
                      Check(850, "Использовать в модели"), Button(851, "Библиотека..."), Static(852),
                      Static(853, "Ключ 1"), Static(854, "Ключ 2"), Edit(855), Edit(856), Static(857, "Ключ 3"),
                      Edit(858), Static(859, "Минимум"), Static(860, "Максимум"), Edit(861), Edit(862),
                      {863, "BUTTON", "Значения", 7u}, Check(864, "Суммировать значения в таблице"),
                      Check(865, "Умножать на количество деталей")}};
    AddCloseButtons(d);
    return d;
}

// The executions page shared by the style and tuning dialogs.
void AddBlockPage(DialogTemplate& d) {
    // The ids must match blockOptions and PairedRadio, which show, store and enable these items.
    // The group flag on 947 and on 950 keeps the pairs 947/948 and 950/951 independent. The loop
    // copies each item because the elements of an initializer list are const.
    for (DialogItemTemplate item :
         {Check(944, "   Вставлят&ь нули перед числом"), Check(945, "   Вст&авлять тире перед числом"),
          Check(946, "   &Запретить вывод пустых строк вокруг начала блока"), Radio(947, "   По объек&там", true),
          Radio(948, "   Блока&ми"), Check(949, "Формировать обозначени&я исполнений объектов"),
          Radio(950, "Показывать полность&ю", true), Radio(951, "Показ&ывать только номер"),
          Check(952, "   Располагать блок на новой страни&це"), Static(954), Static(956),
          Check(957, "Позиции возрастают")})
        d.items.push_back(item);
}

// AddBlockPage puts its items into this same template, so the ids listed here, 550 to 637, must
// stay clear of its 944 to 957 as well as of the closing buttons.
DialogTemplate StyleDialog() {
    DialogTemplate d{8107,
                     "Стиль спецификации",
                     {{552, "SysTabControl32", ""}, Static(559), Edit(550), Edit(551),
                      Check(581, "Связь со сборочным чертежом"),
                      Radio(582, "Только вставка объектов спецификации", true), Radio(583, "Связь с расчетом позиций"),
                      Check(584, "Рассчитывать позиции"),
                      Check(586, "Удалять геометрию при удалении объекта спецификации"),
                      Check(587, "Рассчитывать зоны"), Check(588, "Выполнять дополнительные вычисления"),
                      Button(589, "Изменить..."), Static(590), Static(592, "Количество исполнений"), Edit(593),
                      UpDown(594), Combo(595), Static(596, "Вариант"), Radio(599, "Простой", true),
                      Radio(600, "Групповой"), Edit(602), UpDown(603), Check(604, "Строить снизу вверх"),
                      Button(607, "Библиотека..."), Combo(608), Static(609), Button(610, "Библиотека..."),
                      Combo(611), Static(612), Static(614), Button(615, "Изменить..."),
                      Button(616, "Редактировать..."), Check(617, "Разбивать на разделы"),
                      Check(618, "Показывать заголовки разделов"), Check(619, "Брать шрифт из оформления"),
                      Button(620, "Заголовок..."), Button(621, "Шрифт объекта спецификации..."),
                      {622, "LISTBOX", ""}, Button(623, "Добавить..."), Button(624, "Удалить"),
                      Check(625, "Сортировать по убыванию"), Button(627, "Сформировать по умолчанию"),
                      Button(629, "Редактировать..."), {630, "SysListView32", ""}, Button(632, "Добавить..."),
                      Button(633, "Удалить"), Button(634, "Редактировать..."), Button(635, "Вверх"),
                      Button(636, "Вниз"), {637, "SysListView32", ""}}};
    AddBlockPage(d);
    AddCloseButtons(d);
    return d;
}

// AddCloseButtons is not used here: the default button is 227, which carries the exit text, and
// there is no OK or cancel pair. The help button is therefore added by hand with the same id 9.
DialogTemplate LibraryDialog() {
    DialogTemplate d{8101,
                     "Работа со стилями спецификаций",
                     {{222, "BUTTON", "Показать ", 7u}, {204, "LISTBOX", ""}, {243, "SysTabControl32", ""}, Static(213),
                      {205, "LISTBOX", ""}, {244, "SysTabControl32", ""}, Static(234),
                      Button(211, "&Библиотеку..."), Button(212, "&Новый..."), Button(224, "&Редактировать..."),
                      Button(225, "&Копировать"), Button(226, "&Удалить"), {227, "BUTTON", "&Выход", BS_DEFPUSHBUTTON},
                      Button(9, "С&правка"), Static(228), Static(229)}};
    return d;
}

// The link to the assembly drawing has other ids here than in the style dialog, 881 to 883 against
// 581 to 583. That is why ShowLinkPair and ReadLinkMode get their ids through LinkControls, while
// the block page, which has the same ids in both dialogs, needs no such mapping.
DialogTemplate TuningDialog() {
    DialogTemplate d{8102,
                     "Настройка спецификации",
                     {{552, "SysTabControl32", ""}, Static(559), Static(871), {880, "BUTTON", "Сборочный чертеж", 7u},
                      Check(881, "Связь со сборочным чертежом"),
                      Radio(882, "Только вставка объектов спецификации", true), Radio(883, "Связь с расчетом позиций"),
                      Check(884, "Расс&читывать позиции"), Check(885, "Рассчитывать зоны"),
                      Check(888, "Удалять геометрию при удалении объекта спецификации"), Static(890),
                      Button(891, "Изменить..."), Edit(893), UpDown(894), Static(895), Static(896, "Исполнения"),
                      Edit(898), UpDown(899), Check(900, "Строить снизу вверх"),
                      Check(901, "Показы&вать заголовки разделов"), Check(902, "Брать шрифт из оформления"),
                      Button(903, "Заголовок..."), Button(904, "Шрифт объекта спецификации..."), {905, "LISTBOX", ""},
                      Button(906, "Редактировать...")}};
    AddBlockPage(d);
    AddCloseButtons(d);
    return d;
}

// One column page of the section style dialog from its first control number.
void AddColumnPage(DialogTemplate& d, unsigned list, unsigned filled, const char* filledText, unsigned valueType,
                   unsigned link, unsigned linkLabel, unsigned libraryButton, unsigned library,
                   std::initializer_list<unsigned> edits) {
    // The ids come in one by one because they have gaps and the two pages that use this do not
    // share a starting number. The edits go in last, in the order of the list passed.
    d.items.push_back({list, "LISTBOX", ""});
    d.items.push_back(Check(filled, filledText));
    d.items.push_back(Combo(valueType));
    d.items.push_back(Combo(link));
    d.items.push_back(Static(linkLabel, "Связь с основной надписью"));
    d.items.push_back(Button(libraryButton, "Библиотека..."));
    d.items.push_back(Static(library));
    for (unsigned id : edits) d.items.push_back(Edit(id));
}

// Id 551 also occurs in the style dialog; ids have to be unique within one dialog, not across
// them.
DialogTemplate SectionStyleDialog() {
    DialogTemplate d{8108,
                     "Стиль раздела спецификации",
                     {{650, "SysTabControl32", ""}, {651, "EDIT", "", 0x0004u}, Edit(551), Edit(808), UpDown(809),
                      Check(810, "Позиции в разделе &ставить"), Check(811, "&Геометрию в разделе подключать"),
                      Radio(813, "Ручное &заполнение", true),
                      Radio(814, "Ручное заполнение и&ли чтение из основной надписи"),
                      Check(816, "О&бъекты в разделе сортировать"), Check(817, "&Размещать на новом листе"),
                      Static(818, "Тип сортировки"), Combo(819), Static(820, "Колонка"), Combo(821),
                      Check(750, "Деление на подразделы &включить"), {751, "LISTBOX", ""},
                      Button(752, "Добавить..."), Button(753, "Редактировать..."), Button(754, "Удалить")}};
    // Both pages land in one template, so their id ranges must not meet: this one uses 758 to 781
    // and the next 783 to 806.
    AddColumnPage(d, 758, 759, "Ко&лонка в разделе заполняется", 761, 762, 763, 766, 767,
                  {769, 771, 773, 775, 777, 779, 781});
    AddColumnPage(d, 783, 784, "Параметр в разделе &заполняется", 786, 787, 788, 791, 792,
                  {794, 796, 798, 800, 802, 804, 806});
    AddCloseButtons(d);
    return d;
}

// SectionHeadings opens this menu by its number 620 and handles these commands. The three
// alignment ids must stay consecutive in the order left, centre, right, because CeAlignment
// subtracts 8262 to get the alignment: 8263 gives 1, centre. The button 620 of the style dialog is
// a control id and does not clash with the menu.
MenuTemplate HeadingMenu() {
    return {620,
            {{8260, "Шрифт &первой строки"},
             {8261, "Шрифт по&следующих строк"},
             {8262, "Выравнивание в&лево"},
             {8263, "Выравнивание по &центру"},
             {8264, "Выравнивание вп&раво"},
             {8265, "Формировать п&устые строки"}}};
}

void AddResources(TModule& module) {
    module.AddMenu(HeadingMenu());
    // The table has static storage, so the pointer handed over stays good for the life of the
    // program.
    module.AddStrings(strings, std::size(strings));
    module.AddDialog(LibraryDialog());
    module.AddDialog(StyleDialog());
    module.AddDialog(TuningDialog());
    module.AddDialog(SectionTuningDialog());
    module.AddDialog(ColumnDialog());
    module.AddDialog(SubSectionDialog());
    module.AddDialog(SectionStyleDialog());
}

} // namespace

TModule* StyleModule() {
    // The initialiser of a local static runs once, so the resources are added a single time
    // however often this is called. Calling AddResources from anywhere else would add them again.
    static TModule* const module = [] {
        TModule* spc = SpcModule();
        AddResources(*spc);
        return spc;
    }();
    return module;
}

// Going through StyleModule, and not SpcModule, makes sure the string table has been added before
// the first lookup.
std::string StyleText(unsigned id) {
    return StyleModule()->LoadString(id);
}

// The range test keeps the computed id inside 485 to 500: type 1 gives 485 and type 16 gives 500.
// Other types, 0 included, give an empty string and not some unrelated text.
std::string ColumnTypeName(int type) {
    return type >= 1 && type <= 16 ? NationalToUpper(StyleText(IDS_COLUMN_TYPES + unsigned(type - 1))) : std::string();
}

// The order here must match both the types array in ValueTypeOfIndex and the texts from 510 on.
int ValueTypeIndex(int valueType) {
    switch (valueType) {
    case svt_Integer: return 0;
    case svt_Real: return 1;
    case svt_String: return 2;
    default: return 3;
    }
}

// An index outside 0 to 2 gives svt_Record, and that includes -1. An unknown value type therefore
// does not survive the way there and back: it becomes index 3 and returns as svt_Record.
int ValueTypeOfIndex(int index) {
    static const int types[] = {svt_Integer, svt_Real, svt_String};
    return index >= 0 && index < 3 ? types[index] : svt_Record;
}

// svt_Real has index 1, so its text is 511, "Вещественный". Since the index is at most 3, the id
// cannot run past 513.
std::string ValueTypeName(int valueType) {
    return StyleText(IDS_VALUE_TYPES + unsigned(ValueTypeIndex(valueType)));
}
