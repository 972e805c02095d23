#pragma once

// The host's parts-list editing window (the client of a SpcFrame): shows the table of a parts
// list's description. Message 1722 closes its frame; when it goes, the host removes its document.
#include "hostapi/docs/SpcDocument.h"
#include "hostapi/owl/TFrameWindow.h"
#include "hostapi/textkit/ItDocClient.h"

enum TeeExecuteStatus { tesNone = 0, tesModal = 1, tesChild = 2 };
enum TeeChildType { tctNone = 0, tctText = 1, tctSpecification = 2 };

class ApSpcEdit : public ItDocClient {
public:
    // The window of a parts list's description, or of a drawing's or model's description.
    ApSpcEdit(TWindow* parent, unsigned id, SpcDescription* container, TeeExecuteStatus status, float scale);
    ~ApSpcEdit() override;

    // Whether the window could be built on its container: a description of a document.
    bool IsBuilt() const;
    SpcDescription* GetDescription() const { return container_; }
    // The parts list's description shown, null for a drawing's or a model's.
    DocSpcDescription* GetElmContainer() const { return dynamic_cast<DocSpcDescription*>(container_); }
    // The document goes before the window: the window forgets it.
    void Detach() { container_ = nullptr; }
    bool IsMyDocument(const void* buffer) const;
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool IsReadOnly() const { return readOnly_; }
    void SetNonameNumber(int number) { nonameNumber_ = number; }
    int GetNonameNumber() const { return nonameNumber_; }
    // Shows the table again from the description.
    void Refill();
    // The document is being saved under a new name: the window's title takes it.
    void NewFileName(const char* fileName) { SetCaption(fileName); }
    const std::vector<std::string>& Rows() const { return rows_; }

    int Kind() const override { return 10; }
    std::string DocumentFileName() const override;

protected:
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    SpcDescription* container_;
    bool readOnly_ = false;
    int nonameNumber_ = 0;
    std::vector<std::string> rows_;
};

// The MDI child that frames a parts-list editing window.
class SpcFrame : public TMDIChild {
public:
    SpcFrame(TMDIClient& parent, TWindow* client, TeeChildType type);
};
