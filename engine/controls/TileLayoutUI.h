// CTileLayoutUI: a container that places its children in a grid of equal columns, left to right and then
// top to bottom, either a given number of columns sharing the width or as many columns of a given width as
// fit; rows that do not fit scroll with the vertical bar.
#pragma once

#include "engine/controls/ContainerUI.h"

namespace SkinUI {

class CTileLayoutUI : public CContainerUI {
public:
    // What the class is called, what builds it and the attributes it reads (ControlDescriptor.h).
    static const TControlDescriptor descriptor;

    CTileLayoutUI();
    ~CTileLayoutUI() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR name) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void SetPos(RECT rc) override;

    // The number of columns when no item width is set; below 1 counts as 1.
    int GetColumns() const;
    void SetColumns(int columns);
    // The size of a cell: a width above 0 makes as many columns of that width as fit (and then wins over
    // the column count); a height above 0 makes every row that tall, otherwise a row is as tall as its
    // tallest child asks.
    SIZE GetItemSize() const;
    void SetItemSize(SIZE size);
    // The columns of the last layout (0 before the first, or when nothing was placed).
    int GetLaidColumns() const;

protected:
    static const TSkinAttribute<CControlUI> attributeRows[];

    int columns = 1;
    SIZE itemSize = {};
    int laidColumns = 0;
};

} // namespace SkinUI
