/*
 * Reads and writes a transform as thirteen reals followed by three words. One element table drives
 * both directions, so they cannot differ in order. The entity part comes first in the record, both
 * when constructing from a file and when writing.
 */
#include "solidport/sat/ACISTransform.h"

#include "solidport/sat/ACISConverter.h"

namespace {

// File order of the thirteen reals: three rotation rows, the translation, the scale.
struct MatrixElement {
    int row;
    int column;
};
// Translation sits in matrix row 3 and the scale at (3, 3). Column 3 of rows 0 to 2 is not in the
// file, so reading leaves those elements untouched.
constexpr MatrixElement fieldElements[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0},
                                           {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
constexpr ACISWord fieldWords[] = {ACISWord::rotate, ACISWord::reflect, ACISWord::shear};

} // namespace

ACISTransform::ACISTransform(ACISConverter& converter) : ACISEntity(converter) {
    ReadFields(converter);
}

ACISTransform::ACISTransform(const MbMatrix3D& matrix_) : matrix(matrix_) {
    keepsNothing = 1;
}

void ACISTransform::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::transform);
}

void ACISTransform::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    WriteFields(SAT(converter));
}

void ACISTransform::ReadFields(ACISConverter& converter) {
    for (const MatrixElement& element : fieldElements)
        matrix.SetEl(element.row, element.column, converter.ReadReal());
    // The words are not stored but must be consumed, or the next read would start on them.
    for (std::size_t i = 0; i < std::size(fieldWords); ++i) converter.ReadToken();
}

void ACISTransform::WriteFields(ACISConverter& converter) const {
    for (const MatrixElement& element : fieldElements)
        converter.WriteReal(matrix.El(element.row, element.column));
    for (ACISWord word : fieldWords) converter.WriteNegatedWord(word);
}
