#include "solidport/frame/PseudoObj.h"

void PseudoObj::CreateFromModel(GConverter&) {}
void PseudoObj::WriteRecordName(GConverter&) {}
void PseudoObj::WriteRecordData(GConverter&) {}
void PseudoObj::CreateModel(GConverter&) {}
std::int32_t PseudoObj::GetType() {
    return -1;
}
