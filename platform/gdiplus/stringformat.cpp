// String formats: alignment, line alignment, trimming and format flags for laying out text.
#include "platform/gdiplus/gdiplus_private.h"

using namespace skinwin32::gdip;

namespace {
// Creates, clones, changes and deletes the string format objects that hold text layout settings;
// no text is laid out here. The creating functions fill in a StringFormat and pass it to make,
// which puts a registered copy on the heap. The others first look the handle up through as_format
// and return InvalidParameter if it is not a live string format. Setters check their value before
// storing it, so a refused call leaves the object unchanged.
StringFormat* as_format(const GpStringFormat* format) {
    return is_live(format, Kind::StringFormat)
               ? static_cast<StringFormat*>(const_cast<GpStringFormat*>(format))
               : nullptr;
}
// Clears the output before the start check, so a caller gets null along with
// GdiplusNotInitialized.
GpStatus make(GpStringFormat** format, const StringFormat& init) {
    if (!format)
        return InvalidParameter;
    *format = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    auto* f = new StringFormat(init);
    register_object(f, Kind::StringFormat);
    *format = f;
    return Ok;
}
bool valid_alignment(StringAlignment a) {
    return a >= StringAlignmentNear && a <= StringAlignmentFar;
}
} // namespace

GpStatus WINAPI GdipCreateStringFormat(INT flags, LANGID language, GpStringFormat** format) {
    StringFormat init;
    init.flags = flags;
    init.language = language;
    return make(format, init);
}

GpStatus WINAPI GdipStringFormatGetGenericDefault(GpStringFormat** format) {
    return make(format, StringFormat());
}

// The typographic format: no extra space around the text, trailing spaces excluded, no trimming, and
// text may run past the layout rectangle.
GpStatus WINAPI GdipStringFormatGetGenericTypographic(GpStringFormat** format) {
    StringFormat init;
    // Replaces the default flags as a whole; language and both alignments keep the values a new
    // StringFormat has.
    init.flags = StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip;
    init.trimming = StringTrimmingNone;
    init.typographic = true;
    return make(format, init);
}

GpStatus WINAPI GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone) {
    StringFormat* f = as_format(format);
    if (!f)
        return InvalidParameter;
    // The copy starts with the source's current settings. A live source is not enough: after the
    // last shutdown make still refuses.
    return make(clone, *f);
}

GpStatus WINAPI GdipDeleteStringFormat(GpStringFormat* format) {
    StringFormat* f = as_format(format);
    if (!f)
        return InvalidParameter;
    // Done while the object still exists, so its address cannot yet belong to a newer registered
    // one.
    unregister_object(f);
    delete f;
    return Ok;
}

GpStatus WINAPI GdipSetStringFormatFlags(GpStringFormat* format, INT flags) {
    StringFormat* f = as_format(format);
    if (!f)
        return InvalidParameter;
    // Overwrites the whole set: setting 4 and then 2 leaves 2, not 6. To add a flag, combine it
    // with the value from GdipGetStringFormatFlags.
    f->flags = flags;
    return Ok;
}

GpStatus WINAPI GdipGetStringFormatFlags(GpStringFormat* format, INT* flags) {
    StringFormat* f = as_format(format);
    if (!f || !flags)
        return InvalidParameter;
    *flags = f->flags;
    return Ok;
}

GpStatus WINAPI GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align) {
    StringFormat* f = as_format(format);
    if (!f || !valid_alignment(align))
        return InvalidParameter;
    f->align = align;
    return Ok;
}

GpStatus WINAPI GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align) {
    StringFormat* f = as_format(format);
    if (!f || !valid_alignment(align))
        return InvalidParameter;
    f->lineAlign = align;
    return Ok;
}

GpStatus WINAPI GdipSetStringFormatTrimming(GpStringFormat* format, StringTrimming trimming) {
    StringFormat* f = as_format(format);
    if (!f || trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath)
        return InvalidParameter;
    f->trimming = trimming;
    return Ok;
}
