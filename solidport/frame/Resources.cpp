/*
 * Holds the module's texts as a constant table of number and text pairs and wraps it in a resource
 * handle. A caller gives a number to SolidportText, which looks it up through ItResId with this
 * handle and returns the text as a string of its own; code that needs the resource itself takes
 * the handle from SolidportModule. Placeholders come back unfilled, so formatting is left to the
 * caller.
 */
#include "solidport/frame/Resources.h"

namespace {

// Each entry carries its number, so the order here need not follow the numbers: textStlWrite,
// 1424, stands after 1427. Texts with placeholders are printf formats, and the text fixes the
// arguments: textXtUnknownNode takes two integers, textStepEdgeNotWritten six doubles. A changed
// placeholder has to be matched where the text is formatted. The IGES, XT and STEP same-address
// texts are equal but keep separate numbers.
const StringTableEntry strings[] = {
    {textIgesPartOf, "Деталь %d из "},
    {textIgesCaption, "Чтение IGES формата (igs)"},
    {textIgesSameAddress, "два различных объекта имеют одинаковый адрес"},
    {textWriteError, "Ошибка записи в файл"},
    {textDeleteError, "Ошибка удаления файла"},
    {textOpenError, "Ошибка открытия файла"},
    {textLogTitle, "\n\n\tЖурнал регистрации ошибок, импортирование файла %s.\n\n"},
    {textParsing, "Синтаксический анализ..."},
    {textBuilding, "Создание объектов..."},
    {textNoSolids, "Файл не содержит твердотельных моделей или их неудалось создать"},
    {textStitching, "Производится обработка %d обрезанных поверхностей..."},
    {textSatWrite, "Запись ACIS формата (sat)"},
    {textSatRead, "Чтение ACIS формата (sat)"},
    {textSatBadHeader, "неверный формат записи заголовка ACIS файла"},
    {textSatVersion, "версия ACIS %d.%d NT не поддерживается"},
    {textSatBadStructure, "неверная структура файла"},
    {textSatCurveSubtype, "подтип ACIS интерполяционной кривой <%s> не поддерживается"},
    {textSatSurfaceSubtype, "подтип ACIS сплайновой поверхности <%s> не поддерживается"},
    {textSatNotImported, "объект с индентификатором указателя <%d> не удалось импортировать"},
    {textSatNonManifold, "преобразование nonmanifold в manifold для ребра <%d> выполнено с ошибками"},
    {textSatPCurveSubtype, "подтип ACIS параметрической кривой <%s> не поддерживается"},
    {textSatAddressConflict, "конфликт адресов"},
    {textSatNoObjects, "пустое множество объектов"},
    {textStlWrite, "Запись STL формата (stl)"},
    {textXtSameAddress, "два различных объекта имеют одинаковый адрес"},
    {textXtBadStructure, "неверная структура файла"},
    {textXtRead, "Чтение Parasolid формата (x_t, x_b)"},
    {textXtWrite, "Запись Parasolid формата (x_t, x_b)"},
    {textXtSchema, "Схема %d не поддерживается"},
    {textXtUnknownNode, "Схема %d не поддерживается: неизвестен узел типа %d"},
    {textStepSameAddress, "два различных объекта имеют одинаковый адрес"},
    {textStepBadStructure, "неверная структура файла"},
    {textStepRead, "Чтение STEP формата (stp, step)"},
    {textStepWrite, "Запись STEP формата (stp, step)"},
    {textStepAssemblyName, "assem%d"},
    {textStepDetailName, "detail%d"},
    {textStepCurveKnots, "nurbs кривая не создана (%d), не определен узловой вектор"},
    {textStepSurfaceKnots, "nurbs поверхность не создана (%d), не определены узловые вектора"},
    {textStepSurfaces, "Обработка поверхностей..."},
    {textStepModel, "Идет создание модели..."},
    {textStepBadSpline, "nurbs (%d) не создана: неверные степень, узлы, кратности, веса или точки"},
    {textStepBadPlacement, "поверхность (%d) не создана: не прочитана система координат"},
    {textStepLostGeometry, "представление (%d): не созданы грани (%d) и ребра (%d)"},
    {textStepNoBounds, "грань (%d) пропущена: не создан ни один контур"},
    {textStepUnitCycle, "единица измерения (%d) определена через саму себя"},
    {textStepNoSolid, "тело (%d) не создано: оболочка без граней"},
    {textStepBadValue, "объект (%d) пропущен: значение не того типа"},
    {textStepCycle, "связь (%d) пропущена: цикл в структуре сборки"},
    {textStepFaultLine, "ошибка синтаксиса в строке %d"},
    {textStepNoDirection, "направление (%d) не принято: нулевой длины"},
    {textStepEdgeNotWritten,
     "ребро от (%.4f, %.4f, %.4f) до (%.4f, %.4f, %.4f): кривую ребра нельзя записать"},
    {textStepFaceNotWritten,
     "грань между (%.4f, %.4f, %.4f) и (%.4f, %.4f, %.4f): поверхность грани нельзя записать"},
};

// The length is taken from the array itself, so an added entry is counted without a change here.
const HINSTANCE__ module{"solidport", strings, sizeof strings / sizeof strings[0]};

} // namespace

// The handle has static storage: the caller must not delete it.
const HINSTANCE__* SolidportModule() {
    return &module;
}

// The text is copied into the returned string within the same statement, while a temporary made by
// ItResId is still alive.
std::string SolidportText(unsigned id) {
    return ItResId(id, 0, &module).c_str();
}
