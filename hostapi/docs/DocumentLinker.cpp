/*
 * Keeps a document's back links and moves title-block texts between the document and its linked
 * objects. VelmarDocument creates the container on the first AddDocLinker and passes link calls on
 * to it. Changes to links and to cell texts both end in Changed, which sets the document's
 * modified bit.
 */
#include "hostapi/docs/DocumentLinker.h"

#include "hostapi/docs/VelmarDocument.h"

// Keys are compared exactly, so a caller must pass the same double that was stored, not a
// recalculated one.
BaseDocumentLinker* BaseDocumentLinkerContainer::Find(double key) const {
    for (uint32_t i = 0; i < linkers.count; ++i)
        if (linkers[i]->key == key) return linkers[i];
    return nullptr;
}

void BaseDocumentLinkerContainer::AddDocLinker(double key, const std::string& ownerName,
                                               const SArray<unsigned int>& cells) {
    BaseDocumentLinker* link = Find(key);
    if (!link) {
        link = new BaseDocumentLinker;
        link->key = key, link->owner = this;
        linkers.Add(link);
    }
    // An existing link is overwritten in place, which keeps one link per key and leaves pointers
    // to it valid.
    link->fileName = ownerName;
    link->cells = cells;
    link->broken = 0;
    Changed();
}

void BaseDocumentLinkerContainer::RemoveDocLinker(double key) {
    // Walking backwards keeps the indices still to be visited correct when RemoveAt closes the
    // gap.
    for (uint32_t i = linkers.count; i-- > 0;)
        if (linkers[i]->key == key) linkers.RemoveAt(i, DeleteItem), Changed();
}

void BaseDocumentLinkerContainer::Changed() {
    if (document) document->flags |= VelmarDocument::Modified;
}

void BaseDocumentLinkerContainer::GetStampTexts(double, PArray<TeBaseElmText>& texts, SArray<unsigned int>& cells) const {
    const std::vector<TitleBlock*> blocks = document ? document->TitleBlocks() : std::vector<TitleBlock*>();
    for (uint32_t i = 0; i < cells.count; ++i) {
        std::string text;
        if (!blocks.empty()) {
            const auto cell = blocks[0]->find(cells[i]);
            if (cell != blocks[0]->end()) text = cell->second;
        }
        // A text is added even for a cell that was not found, so texts and cells keep matching by
        // position.
        texts.Add(new TeBaseElmText{text});
    }
}

void BaseDocumentLinkerContainer::SetStampTexts(double, PArray<TeBaseElmText>& texts, SArray<unsigned int>& cells) {
    if (!document) return;
    // A drawing's title blocks are edited in their editing mode only.
    if (const auto* drawing = dynamic_cast<const GrDocument*>(document); drawing && !drawing->stampEditing)
        return;
    const std::vector<TitleBlock*> blocks = document->TitleBlocks();
    bool changed = false;
    for (size_t b = 0; b < blocks.size(); ++b) {
        TitleBlock& block = *blocks[b];
        for (uint32_t i = 0; i < texts.count && i < cells.count; ++i) {
            if (b > 0 && cells[i] != StampDesignation) continue;
            const std::string& text = texts[i]->text;
            const auto cell = block.find(cells[i]);
            // A missing cell counts as empty. An empty text therefore gets past this test only
            // when the cell exists, and erase below receives a real iterator.
            if ((cell == block.end() ? std::string() : cell->second) == text) continue;
            if (text.empty()) block.erase(cell);
            else block[cells[i]] = text;
            changed = true;
        }
    }
    if (changed) Changed();
}

BaseDocumentLinkerContainer* VelmarDocument::GetLinkerContainer(bool create) {
    if (!linkers && create) linkers = std::make_shared<BaseDocumentLinkerContainer>(this);
    return linkers.get();
}

void VelmarDocument::AddDocLinker(double key, std::string& ownerName, SArray<unsigned int>& cells) {
    GetLinkerContainer(true)->AddDocLinker(key, ownerName, cells);
}

void VelmarDocument::RemoveDocLinker(double key) {
    if (linkers) linkers->RemoveDocLinker(key);
}
