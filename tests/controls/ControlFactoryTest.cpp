// The control factory: the element names the engine builds itself, matched exactly.
#include "controls/ControlsTestSupport.h"
#include "engine/controls/ContainerUI.h"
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
        {"TileLayout", "TileLayoutUI"},
        {"ChildLayout", "ChildLayoutUI"},
        {"Text", "TextUI"},
        {"Progress", "ProgressUI"},
        {"Slider", "SliderUI"},
        {"Button", "ButtonUI"},
        {"Option", "OptionUI"},
        {"CheckBox", "CheckBoxUI"},
        {"TabLayout", "TabLayoutUI"},
        // Names of controls the engine does not have go on to the plug-ins and the callback.
        {"Edit", nullptr},
        {"ListContainerElement", nullptr},
        {"TreeNode", nullptr},
        // Skin names are case-sensitive, and only whole names match.
        {"label", nullptr},
        {"LABEL", nullptr},
        {"verticallayout", nullptr},
        {"Label ", nullptr},
        {"Labe", nullptr},
        {"GifAnimUI", nullptr},
        {"progress", nullptr},
        {"SliderUI", nullptr},
        {"button", nullptr},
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

// Every name a control answers comes from its descriptor: the class name, its own interface and those of
// every class it extends, and the descriptor found again by element and by class name.
TEST(ControlFactory, EachBuiltControlAnswersTheNamesOfItsDescriptorChain) {
    size_t built = 0;
    for (size_t i = 0; i < CControlFactory::GetElementCount(); ++i) {
        LPCWSTR element = CControlFactory::GetElementName(i);
        SCOPED_TRACE(Narrow(element));
        const TControlDescriptor* descriptor = CControlFactory::GetDescriptor(element);
        if (!CControlFactory::IsElementBuilt(i)) {
            EXPECT_EQ(descriptor, nullptr);
            EXPECT_EQ(CControlFactory::CreateControl(element), nullptr);
            continue;
        }
        ++built;
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(CControlFactory::GetDescriptorOfClass(descriptor->className), descriptor);
        std::unique_ptr<CControlUI> control(CControlFactory::CreateControl(element));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Narrow(control->GetClass()), Narrow(descriptor->className));
        for (const TControlDescriptor* d = descriptor; d != nullptr; d = d->base)
            EXPECT_EQ(control->GetInterface(d->interfaceName), control.get()) << Narrow(d->interfaceName);
        EXPECT_EQ(control->GetInterface(W("NoSuchInterface")), nullptr);
        EXPECT_EQ(control->GetInterface(nullptr), nullptr);
        // Interface names match exactly.
        CUIString lower(descriptor->interfaceName);
        lower.MakeLower();
        if (lower != descriptor->interfaceName) {
            EXPECT_EQ(control->GetInterface(lower), nullptr);
        }
    }
    EXPECT_GT(built, 0u);
}

// A container's list face is not the control's own address, and every container class answers it.
TEST(ControlFactory, ContainersAnswerTheirListFace) {
    for (const char* element :
         {"Container", "VerticalLayout", "HorizontalLayout", "TabLayout", "TileLayout", "ChildLayout"}) {
        SCOPED_TRACE(element);
        std::unique_ptr<CControlUI> control(CControlFactory::CreateControl(W(element)));
        ASSERT_NE(control, nullptr);
        auto* container = static_cast<CContainerUI*>(control->GetInterface(W("Container")));
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(control->GetInterface(W("IContainer")), static_cast<IContainerUI*>(container));
    }
    std::unique_ptr<CControlUI> label(CControlFactory::CreateControl(W("Label")));
    EXPECT_EQ(label->GetInterface(W("IContainer")), nullptr);
}

} // namespace
