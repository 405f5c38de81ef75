// Fuzz entry for the markup reader: any bytes, in each encoding LoadFromMem knows, then a full walk of
// whatever tree comes out, reading every name, value and attribute.
#include "engine/markup/UIMarkup.h"
#include "fuzz/FuzzSeeds.h"
#include "tests/markup/LoadingWndBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

size_t Touch(LPCWSTR pstr) {
    size_t n = 0;
    if (pstr != nullptr)
        while (pstr[n] != 0)
            ++n;
    return n;
}

size_t Walk(SkinUI::CMarkupNode node, int depth) {
    size_t sum = 0;
    for (; node.IsValid(); node = node.GetSibling()) {
        sum += Touch(node.GetName()) + Touch(node.GetValue());
        const int count = node.GetAttributeCount();
        WCHAR buffer[8];
        for (int i = -1; i <= count; ++i) {
            sum += Touch(node.GetAttributeName(i)) + Touch(node.GetAttributeValue(i));
            sum += node.GetAttributeValue(i, buffer, 8) ? 1 : 0;
            sum += Touch(node.GetAttributeValue(node.GetAttributeName(i)));
        }
        sum += node.HasAttribute(UITEXT("name")) ? 1 : 0;
        sum += node.GetChild(UITEXT("Control")).IsValid() ? 1 : 0;
        if (node.GetParent().IsValid())
            sum += Touch(node.GetParent().GetName());
        // Recursion depth follows the document; bound it so deep nesting only stops the walk.
        if (depth < 200)
            sum += Walk(node.GetChild(), depth + 1);
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace std::string_literals;
    SkinFuzz::WriteSeedsIfAsked({
        {"loading_wnd.xml", std::string(markup_test::kLoadingWnd)},
        {"entities.xml", "<A b=\"&lt;&amp;&#65;&#x42;\">t&gt;<!-- c --><B/></A>"},
        {"unclosed.xml", "<A>a&amp;b<B c='1'>"},
        {"utf16le.xml", "\xFF\xFE<\0A\0/\0>\0"s},
        {"utf16be.xml", "\xFE\xFF\0<\0A\0/\0>"s},
        {"declaration.xml",
         "<?xml version=\"1.0\"?><Window size=\"1,2\"><Include source=\"x.xml\"/></Window>"},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    static const int encodings[] = {0, 1, 2};
    for (int encoding : encodings) {
        // LoadFromMem may rewrite the caller's buffer (big-endian UTF-16), so each run gets its own copy.
        std::vector<BYTE> bytes(data, data + size);
        SkinUI::CMarkup markup;
        markup.SetPreserveWhitespace(encoding != 1);
        const bool ok =
            markup.LoadFromMem(bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(size), encoding);
        WCHAR message[100];
        WCHAR location[50];
        markup.GetLastErrorMessage(message, 100);
        markup.GetLastErrorLocation(location, 50);
        if (ok && markup.GetRoot().IsValid())
            Walk(markup.GetRoot(), 0);
    }
    return 0;
}
