// CHelloWindow: a skinned window. Everything it shows comes from its skin file; the class only names
// the window class and the skin and answers notifications.
#pragma once

#include "engine/window/WindowImplBase.h"

class CHelloWindow : public SkinUI::WindowImplBase {
protected:
    LPCWSTR GetWindowClassName() const override;
    SkinUI::CUIString GetSkinFileName() override;
    void InitWindow() override;
    void Notify(SkinUI::tagTNotifyUI& msg) override;
};
