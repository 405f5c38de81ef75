#include "engine/controls/GifAnimUI.h"

#include "engine/controls/ControlDescriptor.h"
#include "engine/core/SkinValue.h"
#include "engine/core/UIText.h"
#include "engine/manager/PaintManagerUI.h"
#include "engine/resources/ResourceRead.h"

#include <cstdlib>
#include <cstring>

namespace SkinUI {

namespace {

// The time dimension of animated images, spelled out here so that both targets use the same value
// without depending on how a GDI+ header defines its constants.
const GUID kFrameDimensionTime = {
    0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};

// A file reporting more frame dimensions than this is not a picture this control can show.
constexpr UINT kMaxFrameDimensions = 16;
// Windows clamps timer intervals to this; a huge delay in a file must not wrap to a short one.
constexpr unsigned long long kMaxTimerInterval = 0x7FFFFFFF;
constexpr UINT kDefaultFrameDelay = 100;

} // namespace

CGifAnimUI::CGifAnimUI() = default;

CGifAnimUI::~CGifAnimUI() {
    DeleteGif();
    KillFrameTimer();
}

LPCWSTR CGifAnimUI::GetClass() const {
    return descriptor.className;
}

LPVOID CGifAnimUI::GetInterface(LPCWSTR name) {
    return AnswerControlInterface(descriptor, *this, name);
}

void CGifAnimUI::SetVisible(bool value) {
    CControlUI::SetVisible(value);
    if (value)
        PlayGif();
    else
        StopGif();
}

void CGifAnimUI::DoInit() {
    InitGifImage();
}

void CGifAnimUI::DoEvent(tagTEventUI& event) {
    // Timer ticks drive the animation; nothing else concerns this control or its parent.
    if (event.type == EventTimer)
        OnTimer(static_cast<UINT_PTR>(event.wParam));
}

const TSkinAttribute<CControlUI> CGifAnimUI::attributeRows[] = {
    {UITEXT("bkimage"), SkinValueForm::ImageFile, "", "bk\\loading1.gif",
     "the GIF file shown, scaled to the control (not an image attribute string)",
     [](CControlUI& c, LPCWSTR value) { static_cast<CGifAnimUI&>(c).SetBkImage(value); }},
    {UITEXT("autoplay"), SkinValueForm::Bool, "true", "false", "start the animation when the control starts",
     [](CControlUI& c, LPCWSTR value) { static_cast<CGifAnimUI&>(c).SetAutoPlay(ParseSkinBool(value)); }},
    {UITEXT("autosize"), SkinValueForm::Bool, "false", "true", "take the GIF's own size when loaded",
     [](CControlUI& c, LPCWSTR value) { static_cast<CGifAnimUI&>(c).SetAutoSize(ParseSkinBool(value)); }},
};

const TControlDescriptor CGifAnimUI::descriptor = {
    .element = UITEXT("GifAnim"),
    .className = UITEXT("GifAnimUI"),
    .interfaceName = UITEXT("GifAnim"),
    .create = CreateControlOf<CGifAnimUI>,
    .base = &CControlUI::descriptor,
    .rows = attributeRows,
    .count = std::size(attributeRows),
    .summary =
        "An animated GIF scaled into the control, stepped through its frames at the delays the file gives.",
};

void CGifAnimUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
    ApplyControlAttribute(descriptor, *this, name, value);
}

void CGifAnimUI::DoPaint(HDC hDC, const RECT& paint) {
    if (!::IntersectRect(&paintRect, &paint, &itemRect))
        return;
    // A failed load is not tried again until "bkimage" names another file or the control is initialised
    // anew: a file that cannot be decoded would otherwise be read and decoded at every paint.
    if (gifImage == nullptr && !loadFailed)
        InitGifImage();
    DrawFrame(hDC);
}

void CGifAnimUI::SetBkImage(LPCWSTR name) {
    if (name == nullptr || gifFile == name)
        return;
    gifFile = name;
    loadFailed = false;
    StopGif();
    DeleteGif();
    Invalidate();
}

LPCWSTR CGifAnimUI::GetBkImage() const {
    return gifFile;
}

void CGifAnimUI::SetAutoPlay(bool value) {
    autoPlay = value;
}

bool CGifAnimUI::IsAutoPlay() const {
    return autoPlay;
}

void CGifAnimUI::SetAutoSize(bool value) {
    autoSize = value;
}

bool CGifAnimUI::IsAutoSize() const {
    return autoSize;
}

void CGifAnimUI::PlayGif() {
    if (playing || gifImage == nullptr)
        return;
    playing = StartFrameTimer();
}

void CGifAnimUI::PauseGif() {
    if (!playing || gifImage == nullptr)
        return;
    KillFrameTimer();
    Invalidate();
    playing = false;
}

void CGifAnimUI::StopGif() {
    if (!playing)
        return;
    KillFrameTimer();
    currentFrame = 0;
    Invalidate();
    playing = false;
}

bool CGifAnimUI::IsPlaying() const {
    return playing;
}

bool CGifAnimUI::IsImageLoaded() const {
    return gifImage != nullptr;
}

UINT CGifAnimUI::GetFrameCount() const {
    return frameCount;
}

UINT CGifAnimUI::GetCurrentFrame() const {
    return currentFrame;
}

UINT CGifAnimUI::GetTimerInterval() const {
    return timerInterval;
}

UINT CGifAnimUI::GetFrameDelay(UINT index) const {
    unsigned long long delay = 0;
    if (frameDelays != nullptr && frameDelays->value != nullptr &&
        index < frameDelays->length / sizeof(UINT)) {
        UINT hundredths = 0;
        std::memcpy(&hundredths, static_cast<const BYTE*>(frameDelays->value) + index * sizeof(UINT),
                    sizeof(UINT));
        delay = static_cast<unsigned long long>(hundredths) * 10;
    }
    if (delay == 0)
        return kDefaultFrameDelay;
    return static_cast<UINT>(delay < kMaxTimerInterval ? delay : kMaxTimerInterval);
}

void CGifAnimUI::InitGifImage() {
    if (gifImage != nullptr)
        DeleteGif();
    loadFailed = true; // until the image is in place
    IStream* stream = nullptr;
    GpImage* image = LoadGifFromFile(gifFile, &stream);
    if (image == nullptr)
        return;

    // The first frame dimension carries the frames; an image that reports none, or no frames along it,
    // is treated like a file that could not be decoded.
    UINT dimensionCount = 0;
    UINT frames = 0;
    GUID dimensions[kMaxFrameDimensions];
    if (GdipImageGetFrameDimensionsCount(image, &dimensionCount) != Ok || dimensionCount == 0 ||
        dimensionCount > kMaxFrameDimensions ||
        GdipImageGetFrameDimensionsList(image, dimensions, dimensionCount) != Ok ||
        GdipImageGetFrameCount(image, &dimensions[0], &frames) != Ok || frames == 0) {
        GdipDisposeImage(image);
        stream->Release();
        return;
    }
    gifImage = image;
    gifStream = stream;
    frameCount = frames;
    loadFailed = false;

    // The delay list is a copy the control owns. Its entries are only read where the block holds them
    // (GetFrameDelay), so a short or missing list cannot be read past.
    UINT propertySize = 0;
    if (GdipGetPropertyItemSize(image, PropertyTagFrameDelay, &propertySize) == Ok &&
        propertySize >= sizeof(PropertyItem)) {
        auto* block = static_cast<PropertyItem*>(std::calloc(1, propertySize));
        if (block != nullptr &&
            GdipGetPropertyItem(image, PropertyTagFrameDelay, propertySize, block) == Ok) {
            const BYTE* begin = reinterpret_cast<const BYTE*>(block);
            const BYTE* value = static_cast<const BYTE*>(block->value);
            const bool inside = value >= begin + sizeof(PropertyItem) && value <= begin + propertySize;
            if (!inside)
                block->value = nullptr;
            else if (block->length > static_cast<ULONG>(begin + propertySize - value))
                block->length = static_cast<ULONG>(begin + propertySize - value);
            frameDelays = block;
        } else {
            std::free(block);
        }
    }

    if (autoSize) {
        UINT width = 0;
        UINT height = 0;
        GdipGetImageWidth(image, &width);
        GdipGetImageHeight(image, &height);
        SetFixedWidth(static_cast<int>(width));
        SetFixedHeight(static_cast<int>(height));
    }
    if (autoPlay)
        PlayGif();
}

void CGifAnimUI::DeleteGif() {
    if (gifImage != nullptr) {
        GdipDisposeImage(gifImage);
        gifImage = nullptr;
    }
    if (gifStream != nullptr) {
        gifStream->Release();
        gifStream = nullptr;
    }
    std::free(frameDelays);
    frameDelays = nullptr;
    frameCount = 0;
    currentFrame = 0;
}

GpImage* CGifAnimUI::LoadGifFromFile(LPCWSTR name, IStream** stream) {
    int length = 0;
    BYTE* bytes = ReadSkinFile(name, &length, kImageRead);
    if (bytes == nullptr)
        bytes = ReadFileBytes(name, &length, kImageRead);
    if (bytes == nullptr)
        return nullptr;
    GpImage* image = length > 0 ? LoadGifFromMemory(bytes, static_cast<DWORD>(length), stream) : nullptr;
    delete[] bytes;
    return image;
}

GpImage* CGifAnimUI::LoadGifFromMemory(const BYTE* bytes, DWORD size, IStream** stream) {
    *stream = nullptr;
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, size);
    if (block == NULL)
        return nullptr;
    void* data = ::GlobalLock(block);
    if (data == nullptr) {
        ::GlobalFree(block);
        return nullptr;
    }
    std::memcpy(data, bytes, size);
    ::GlobalUnlock(block);
    IStream* created = nullptr;
    // Until a stream owns the block, it is ours to free.
    if (FAILED(::CreateStreamOnHGlobal(block, TRUE, &created)) || created == nullptr) {
        ::GlobalFree(block);
        return nullptr;
    }
    GpImage* image = nullptr;
    if (GdipLoadImageFromStream(created, &image) != Ok || image == nullptr) {
        if (image != nullptr)
            GdipDisposeImage(image);
        created->Release();
        return nullptr;
    }
    *stream = created;
    return image;
}

void CGifAnimUI::DrawFrame(HDC hDC) {
    if (hDC == NULL || gifImage == nullptr)
        return;
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(hDC, &graphics) != Ok || graphics == nullptr)
        return;
    GdipDrawImageRectI(graphics, gifImage, itemRect.left, itemRect.top, itemRect.right - itemRect.left,
                       itemRect.bottom - itemRect.top);
    // Selected after drawing: the next paint shows this frame, so the picture trails the counter by one.
    GdipImageSelectActiveFrame(gifImage, &kFrameDimensionTime, currentFrame);
    GdipDeleteGraphics(graphics);
}

void CGifAnimUI::OnTimer(UINT_PTR id) {
    if (id != kFrameTimerId)
        return;
    KillFrameTimer();
    if (gifImage == nullptr || frameCount == 0) {
        // The image went away under a running timer (a reload that failed): nothing to step through.
        playing = false;
        return;
    }
    Invalidate();
    currentFrame = (currentFrame + 1) % frameCount;
    playing = StartFrameTimer();
}

bool CGifAnimUI::StartFrameTimer() {
    // Timers belong to the manager's window; a control without one cannot animate.
    if (manager == nullptr)
        return false;
    const UINT interval = GetFrameDelay(currentFrame);
    if (!manager->SetTimer(this, kFrameTimerId, interval))
        return false;
    timerInterval = interval;
    return true;
}

void CGifAnimUI::KillFrameTimer() {
    if (manager != nullptr)
        manager->KillTimer(this, kFrameTimerId);
    timerInterval = 0;
}

} // namespace SkinUI
