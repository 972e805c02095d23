#include "solidport/iges_read/IGESConverter.h"

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbModshSolids.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Resources.h"
#include "solidport/iges_read/IGSBaseNode.h"
#include "solidport/iges_read/StoreIGES.h"

#include <algorithm>
#include <cstdio>

IGESConverter::IGESConverter(SArray<MbLump>& lumps, FileStream& data, FileStream& log, IProgressIndicator* progress)
    : GConverter(lumps, data, log, progress) {}

IGESConverter::~IGESConverter() {
    if (store) store->Release();
}

std::string IGESConverter::GetCaption(bool) { return SolidportText(textIgesCaption); }

bool IGESConverter::Cancelled() const { return progress && progress->IsCancelled(); }

std::int32_t IGESConverter::OpenInput() {
    if (parent) return 0;
    store = CreateStoreIGES();
    auto* reading = static_cast<IfReadFileIGES*>(store->QueryInterface(idReadFileIGES));
    if (!reading) return -1;
    const std::string path = fileNameSource->GetFileName();
    if (progress) progress->Start(100, 1, SolidportText(textIgesCaption).c_str());
    if (reading->Open(path.c_str()) == 0)
        while (reading->ReadStep() == 0)
            if (progress && !progress->Step(static_cast<int>(reading->GetProgress() * 0.3332))) break;
    reading->Close();
    std::int32_t result = 0;
    if (Cancelled()) {
        // Nothing is built; the records step answers the cancel as the driver does.
    } else if (reading->GetStatus() == igesFinished) {
        lumps->count = 0;
        delete sharedSolids;
        sharedSolids = new MbModshSolids();
    } else {
        // A file that cannot be opened, is not IGES or stops on a bad record is a failed import.
        char line[160];
        std::snprintf(line, sizeof line, "Ошибка чтения файла IGES: состояние %d, запись %d: ", reading->GetStatus(),
                      reading->GetErrorRecord());
        LogLine((line + std::string(reading->GetErrorText()).substr(0, 80)).c_str());
        result = -1;
    }
    reading->Release();
    return result;
}

bool IGESConverter::ReadRecords() {
    if (Cancelled()) return false;
    auto* root = new IGSBaseNode(nullptr);
    records.Add(root);
    auto* walk = static_cast<IfStoreIGES*>(store->QueryInterface(idStoreIGES));
    bool brep = false;
    while (IfBasicIGES* entity = walk->NextEntity()) {
        IGSBaseNode* node = nullptr;
        switch (GetEntityType(entity)) {
        case 128: node = new IGSIfRationalBSplineSurfaceIGES(entity); break;
        case 186: brep = true; break;
        case 510:
            if (auto* face = dynamic_cast<IfFaceIGES*>(entity)) brepSurfaces.push_back(face->GetSURF());
            break;
        default: break;
        }
        if (node && !AddNode(node)) {
            delete node;
            walk->Release();
            return false;
        }
    }
    walk->Release();
    std::sort(brepSurfaces.begin(), brepSurfaces.end());
    if (brep) LogLine("Твердые тела IGES в граничном представлении (тип 186) не построены");
    return true;
}

bool IGESConverter::AddNode(IGSBaseNode* node) {
    node->index = static_cast<std::int32_t>(records.count);
    if (AddModelObject(node->entity, node->index)) {
        records.Add(node);
        return true;
    }
    if (!Cancelled()) LogLine(SolidportText(textIgesSameAddress).c_str());
    return false;
}
