// The control factory: the element names the engine builds itself, matched exactly.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/ControlFactory.h"

#include <memory>

namespace {

using controls_test::Narrow;
using controls_test::W;
using namespace SkinUI;

TEST(ControlFactory, CreatesTheControlOfEachKnownNameAndNothingForOthers) {
    struct FactoryCase {
        const char* element;
        const char* expectedClass; // null: no control
    };
    const FactoryCase cases[] = {
        {"Control", "ControlUI"},
        {"Container", "ContainerUI"},
        {"VerticalLayout", "VerticalLayoutUI"},
        {"HorizontalLayout", "HorizontalLayoutUI"},
        {"Label", "LabelUI"},
        {"GifAnim", "GifAnimUI"},
        {"ScrollBar", "ScrollBarUI"},
        // Names of controls the engine does not have go on to the plug-ins and the callback.
        {"Button", nullptr},
        {"ListContainerElement", nullptr},
        {"TreeNode", nullptr},
        // Skin names are case-sensitive, and only whole names match.
        {"label", nullptr},
        {"LABEL", nullptr},
        {"verticallayout", nullptr},
        {"Label ", nullptr},
        {"Labe", nullptr},
        {"GifAnimUI", nullptr},
        {"", nullptr},
        {"Window", nullptr},
    };
    for (const FactoryCase& c : cases) {
        SCOPED_TRACE(std::string("element \"") + c.element + "\"");
        std::unique_ptr<CControlUI> control(CControlFactory::CreateControl(W(c.element)));
        if (c.expectedClass == nullptr) {
            EXPECT_EQ(control, nullptr);
        } else {
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(Narrow(control->GetClass()), c.expectedClass);
        }
    }
    EXPECT_EQ(CControlFactory::CreateControl(nullptr), nullptr);
}

} // namespace
