// CGifAnimUI: an animated GIF scaled into the control's rectangle, stepped through its frames by control
// timer 100 with the delay the file gives each frame.
#pragma once

#include "engine/controls/ControlUI.h"
#include "engine/render/UIGdiplus.h"

namespace SkinUI {

class CGifAnimUI : public CControlUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    // The control's own timer identifier (CPaintManagerUI::SetTimer).
    static constexpr UINT kFrameTimerId = 100;

    CGifAnimUI();
    ~CGifAnimUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    void SetVisible(bool visible = true) override;
    void DoInit() override;
    void DoEvent(tagTEventUI& event) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void DoPaint(HDC hDC, const RECT& paint) override;

    void SetBkImage(LPCWSTR name);
    LPCWSTR GetBkImage() const;
    void SetAutoPlay(bool autoPlay = true);
    bool IsAutoPlay() const;
    void SetAutoSize(bool autoSize = true);
    bool IsAutoSize() const;
    void PlayGif();
    void PauseGif();
    void StopGif();

    // State, for whoever drives or inspects the animation.
    bool IsPlaying() const;
    bool IsImageLoaded() const;
    UINT GetFrameCount() const;
    UINT GetCurrentFrame() const;
    // The time frame `index` stays on screen, in milliseconds (100 when the file gives none).
    UINT GetFrameDelay(UINT index) const;
    // The interval the running frame timer was started with; 0 while no timer runs.
    UINT GetTimerInterval() const;

private:
    static const TSkinAttribute<CControlUI> attributeRows[];

    void InitGifImage();
    void DeleteGif();
    GpImage* LoadGifFromFile(LPCWSTR name, IStream** stream);
    GpImage* LoadGifFromMemory(const BYTE* bytes, DWORD size, IStream** stream);
    void DrawFrame(HDC hDC);
    void OnTimer(UINT_PTR id);
    bool StartFrameTimer();
    void KillFrameTimer();

    GpImage* gifImage = nullptr;
    UINT frameCount = 0;
    UINT currentFrame = 0;
    PropertyItem* frameDelays = nullptr;
    CUIString gifFile;
    bool autoPlay = true;
    bool autoSize = false;
    bool playing = false;
    // The last load of gifFile failed: paints do not try again until the name changes or DoInit runs.
    bool loadFailed = false;
    UINT timerInterval = 0;
    // The stream the image was decoded from: GDI+ reads later frames from it, so it lives as long as the
    // image and is released right after it.
    IStream* gifStream = nullptr;
};

} // namespace SkinUI
