/*
 * Keeps the records of a STEP file, numbers them and resolves references between them. AddItem
 * gives a new item its id, and FindItem turns an id back into an item, builds its model and
 * returns the part asked for. Building an item can call FindItem again for the items it refers to,
 * so the lookup is recursive and keeps a flag per record and a depth count to make it end. The
 * name comparisons at the top give an order and an equality for names with a stored length.
 */
#include "solidport/step_file/STEPConverter.h"

#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Resources.h"

#include <cstring>

bool SortNameStep::operator<(const SortNameStep& other) const {
    // Length decides first, so "ZZ" sorts before "AAA"; bytes are compared only between names of
    // equal length, which keeps memcmp within both.
    if (length != other.length) return length < other.length;
    return std::memcmp(name, other.name, length) < 0;
}

bool SortNameStep::operator==(const SortNameStep& other) const {
    return length == other.length && std::memcmp(name, other.name, length) == 0;
}

bool SameBytes(const SortNameStep& a, const SortNameStep& b) {
    // Compares the name addresses, not the characters, so equal text stored in two places counts
    // as different here, unlike in operator==.
    return a.length == b.length && a.name == b.name && a.typeId == b.typeId;
}

STEPConverter::STEPConverter(SArray<MbLump>& lumps, FileStream& data, FileStream& log,
                             IProgressIndicator* progress)
    : GConverter(lumps, data, log, progress), headerItems(0, 3, true), keywordCache(0, 30) {
    buffer_[0] = 0;
    out_ = data.rdbuf();
}

STEPConverter::~STEPConverter() = default;

int32_t STEPConverter::GetCount() {
    return int32_t(records.count) + 1;
}

int32_t STEPConverter::MapIndex(int32_t id) {
    return id - 1;
}

std::string STEPConverter::GetCaption(bool writing) {
    return SolidportText(writing ? textStepWrite : textStepRead);
}

int32_t STEPConverter::AddItem(STEPItem* item) {
    // The id must be taken before the item is added, as GetCount is one more than the records
    // held. With four records the new item gets id 5 and index 4, which is what MapIndex(5) gives.
    item->id = GetCount();
    records.Add(item);
    return int32_t(records.count) - 1;
}

StepDefaultData& STEPConverter::DefaultData() {
    // Created on first use and then kept, so later calls return the same object.
    if (!defaultData_) defaultData_ = std::make_unique<StepDefaultData>();
    return *defaultData_;
}

STEPItem* STEPConverter::FindItem(int32_t id, int t) {
    if (id < 0) return nullptr;
    const int32_t index = FindModelObject(BinaryObj::Key(uint32_t(id)));
    if (index <= 0 || uint32_t(index) >= records.count || !records[uint32_t(index)]) return nullptr;
    auto* item = static_cast<STEPItem*>(records[uint32_t(index)]);
    // Records may have been added since the last lookup; new entries start as not being built.
    if (converting_.size() < records.count) converting_.resize(records.count, 0);
    // The flag is set only while the item's CreateModel is running, so finding it set means the
    // item refers back to itself. If 10 refers to 20 and 20 to 10, the inner lookup of 10 skips
    // CreateModel and returns its part as it stands. The depth limit does the same for long chains
    // without a cycle.
    if (converting_[size_t(index)] || findDepth_ >= kMaxFindDepth) {
        // A reference cycle or a runaway chain: the item is used as far as it is built.
        if (!cycleLogged_) {
            // One line per converter is enough, as a damaged file can run into this many times.
            cycleLogged_ = true;
            LogLine(SolidportText(textStepBadStructure).c_str());
        }
    } else {
        converting_[size_t(index)] = 1;
        ++findDepth_;
        // Runs on every lookup that is not cut off, so an item referred to twice gets this call
        // twice.
        item->CreateModel(*this);
        --findDepth_;
        // Indexed afresh instead of through a kept reference, because a nested FindItem may have
        // resized the vector.
        converting_[size_t(index)] = 0;
    }
    return item->GetPart(t);
}
