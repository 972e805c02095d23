#pragma once

// Frames: a window with a client window, its icons and system menu; the MDI client and its
// children, one of which is active.
#include "hostapi/owl/TMenu.h"
#include "hostapi/owl/TWindow.h"

class TFrameWindow : public TWindow {
public:
    // The client becomes the frame's child and fills it.
    TFrameWindow(TWindow* parent, const char* title = nullptr, TWindow* client = nullptr,
                 bool shrinkToClient = false, TModule* module = nullptr);

    TWindow* GetClientWindow() const { return client_; }
    bool SetIcon(TModule* module, unsigned resId);
    bool SetIconSm(TModule* module, unsigned resId);
    const BitmapResource* GetIcon() const { return icon_; }
    const BitmapResource* GetIconSm() const { return iconSm_; }
    TMenu& GetSystemMenu() { return systemMenu_; }

    // Commands and command states that the frame does not answer go to its client.
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    TWindow* client_;
    const BitmapResource* icon_ = nullptr;
    const BitmapResource* iconSm_ = nullptr;
    TMenu systemMenu_;
};

class TMDIChild;

// The MDI client: holds the MDI children and knows the active one. WM_MDIACTIVATE with a child's
// handle in wParam brings that child forward; WM_MDIDESTROY with it shuts the child down.
class TMDIClient : public TWindow {
public:
    explicit TMDIClient(TModule* module = nullptr);

    TMDIChild* GetActiveMDIChild() const { return active_; }
    // The MDI children, in order of creation.
    std::vector<TMDIChild*> MDIChildren() const;
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    friend class TMDIChild;
    TMDIChild* active_ = nullptr;
    // Activates a child (null: none); the children concerned get WM_MDIACTIVATE.
    void Activate(TMDIChild* child);
};

class TMDIChild : public TFrameWindow {
public:
    TMDIChild(TMDIClient& parent, const char* title = nullptr, TWindow* client = nullptr,
              bool shrinkToClient = false, TModule* module = nullptr);
    ~TMDIChild() override;

    // A new child becomes the active one.
    bool Create() override;
    // Another child becomes active when the active one goes.
    void Destroy(int retVal = 0) override;
    TMDIClient* GetMDIClient() const { return client_; }

private:
    TMDIClient* client_;
};
